/*
 * Assembles the application style sheets for the installer and the uninstaller from one rule group
 * per widget type. Rules select widgets by their "mode" property, so the mode strings are a
 * contract with the code that sets them. Pixel sizes are filled in through scaledPx() when a sheet
 * is built, so the scale factor has to be set before then, and a later change needs a new sheet.
 * The check box rules are shared by both sheets; the other groups exist separately.
 */
#include "setup/StyleSheets.h"

#include "setup/SetupScale.h"

namespace setup {
namespace {

// Goes through scaledPx(), which adds 1 before flooring, so at scale 1.0 px(4) is "5" and even
// px(0) is "1".
QString px(int n) { return scaledPx(n); }


// 'dt' rounds only its top corners and 'dc' only its bottom ones, so a strip above a content area
// reads as one card. The radius shorthand has to come before the corner resets, or it would
// overwrite them.
QString installerWidgetRules() {
  return QStringLiteral(
             "QWidget[mode='white']{background:white;}"
             "QWidget[mode='black']{background:#30373F;}"
             "QWidget[mode='dt']{background:#31CA84;border-radius:%1px;border-bottom-left-radius:0px;"
             "border-bottom-right-radius:0px;}"
             "QWidget[mode='dc']{background:white;border-radius:%1px;border-top-left-radius:0px;"
             "border-top-right-radius:0px;color:#515457;}")
      .arg(px(4));
}

// The placeholders are shared between modes, so changing one argument can affect several: %1 is
// the corner radius of btn, btn1 and btn2, and %5 the font size of text1 and btn2. %2, %3 and %4
// size the fonts of btn, btn1 and text.
QString installerButtonRules() {
  return QStringLiteral(
             "QPushButton[mode='text']{background:transparent;border:none;color:white;font-size:%4px;"
             "font-family:\"黑体\";}"
             "QPushButton[mode='text']:pressed{color:#4266FF;}"
             "QPushButton[mode='text1']{background:transparent;border:none;border-bottom:1px solid #F74D47;"
             "color:#F74D47;font-size:%5px;}"
             "QPushButton[mode='text1']:hover{color:red;}"
             "QPushButton[mode='text1']:pressed{color:#4266FF;border-bottom:1px solid #4266FF;}"
             "QPushButton[mode='close']{border:none;border-radius:0px;background:transparent;"
             "border-image:url(:/new/prefix1/Resources/close.png);}"
             "QPushButton[mode='close']:hover{background:rgba(42,196,122,125);}"
             "QPushButton[mode='min']{border:none;border-radius:0px;background:transparent;"
             "border-image:url(:/new/prefix1/Resources/min.png);}"
             "QPushButton[mode='min']:hover{background:rgba(42,196,122,125);}"
             "QPushButton[mode='btn']{background:#31CA84;border-radius:%1px;border:none;color:white;font-size:%2px;}"
             "QPushButton[mode='btn']:hover,QPushButton[mode='btn']:pressed{background:#31CA84;}"
             "QPushButton[mode='btn1']{background:#31CA84;border-radius:%1px;border:none;color:white;"
             "font-size:%3px;}"
             "QPushButton[mode='btn1']:hover,QPushButton[mode='btn1']:pressed{background:#31CA84;}"
             "QPushButton[mode='btn2']{background:white;border-radius:%1px;border:1px solid #2AC47A;"
             "color:#2AC47A;font-size:%5px;}"
             "QPushButton[mode='btn2']:hover,QPushButton[mode='btn2']:pressed{color:rgba(42,196,122,80%);}"
             "QPushButton[mode='installClose']{background:transparent;"
             "image:url(:/new/prefix1/Resources/installclosebtn.png);}"
             "QPushButton[mode='install'],QPushButton[mode='install']:disabled{background:transparent;"
             "image:url(:/new/prefix1/Resources/installbtn.png);}")
      .arg(px(0), px(22), px(14), px(10), px(12));
}

// textColour is inserted as a whole declaration, semicolon included, such as "color:#999999;". It
// lands just before the closing brace of the QCheckBox rule, so a bare colour value would not
// work.
QString checkBoxRules(const QString& textColour) {
  return QStringLiteral(
             "QCheckBox{padding-left:%2px;spacing:5px;font-size:%3px;background:transparent;%4}"
             "QCheckBox::indicator{width:%1px;height:%1px;}"
             "QCheckBox::indicator:unchecked{image:url(:/new/prefix1/Resources/unchecked.png);}"
             "QCheckBox::indicator:checked{image:url(:/new/prefix1/Resources/checked.png);}")
      .arg(px(16), px(2), px(14), textColour);
}

// %2 sizes both t2 and t6, while the other five placeholders serve one mode each. The percent sign
// in "100%)" survives because arg() replaces only a percent sign followed by a digit.
QString installerLabelRules() {
  return QStringLiteral(
             "QLabel[mode='t1']{color:white;font-size:%1px;}"
             "QLabel[mode='t1max']{color:#F74D47;font-size:%4px;font-weight:400;}"
             "QLabel[mode='t2']{background:transparent;color:white;font-size:%2px;font-family:\"黑体\";}"
             "QLabel[mode='t3']{background:transparent;image:url(:/new/prefix1/Resources/title.png);}"
             "QLabel[mode='t4']{width:144px;height:33px;color:rgba(255,255,255,100%);font-size:%5px;"
             "font-family:\"黑体\";}"
             "QLabel[mode='t5']{background:transparent;color:white;font-size:%6px;font-family:\"黑体k\";}"
             "QLabel[mode='t6']{background:transparent;color:rgba(42,196,122,100%);font-size:%2px;"
             "font-family:\"黑体\";}"
             "QLabel[mode='t2black']{color:#2AC47A;font-size:%3px;}")
      .arg(px(14), px(12), px(14), px(50), px(33), px(22));
}

// The state rules have equal weight, so the later one wins: a field that is both hovered and
// focused gets the blue focus border because :focus follows :hover. Keep that order.
QString installerLineEditRules() {
  return QStringLiteral(
             "QLineEdit{color:#000000;padding-left:%1px;border:1px solid #D1D1D1;border-radius:0px;}"
             "QLineEdit:hover{border:1px solid gray;}"
             "QLineEdit:enabled{color:black;}"
             "QLineEdit:focus{border:1px solid #2181c1;}"
             "QLineEdit:disabled{border:1px solid #bbbdbe;color:#bbbdbe;}")
      .arg(px(4));
}

// Has no scaled sizes, so there is nothing to fill in. It reaches bars without a sheet of their
// own; ProgressPage sets one on its bar, and that takes precedence.
QString installerProgressRules() {
  return QStringLiteral(
      "QProgressBar{background:rgba(248,248,255,180);color:#333333;border:2px solid grey;border-radius:6px;}"
      "QProgressBar::chunk{border-radius:6px;background-color:#05B8CC;}");
}

// Uses the same modes and corner scheme as the installer's rules, with an orange strip and darker
// content text.
QString uninstallerWidgetRules() {
  return QStringLiteral(
             "QWidget[mode='white']{background:white;}"
             "QWidget[mode='black']{background:#30373F;}"
             "QWidget[mode='dt']{background:#FF834A;border-radius:%1px;border-bottom-right-radius:0px;"
             "border-bottom-left-radius:0px;}"
             "QWidget[mode='dc']{background:white;border-radius:%1px;border-top-right-radius:0px;"
             "border-top-left-radius:0px;color:#333333;}")
      .arg(px(4));
}

// The plain QPushButton selector shares the btn1 look, so a button without a mode also gets the
// red fill. Modes such as text and btn2 override it because an attribute selector weighs more than
// the bare type. The :disabled rule weighs the same as a single mode selector and wins only by
// standing last, so new mode rules belong above it.
QString uninstallerButtonRules() {
  return QStringLiteral(
             "QPushButton[mode='text']{background:transparent;border:none;color:#F74D47;font-size:%3px;}"
             "QPushButton[mode='text']:hover{background:transparent;color:red;}"
             "QPushButton[mode='text']:pressed{color:#4266FF;}"
             "QPushButton[mode='close']{border:none;border-radius:0px;background:transparent;"
             "border-image:url(:/new/prefix1/Resources/close.png) 0 0 0 0;}"
             "QPushButton[mode='close']:hover{background:transparent;}"
             "QPushButton[mode='close']:presssed{background:rgba(255,0,0,225);}"
             "QPushButton[mode='min']{border:none;border-radius:0px;background:transparent;"
             "border-image:url(:/new/prefix1/Resources/min.png) 0 0 0 0;}"
             "QPushButton[mode='min']:hover{background:rgba(255,0,0,125);}"
             "QPushButton[mode='min']:presssed{background:rgba(255,0,0,225);}"
             "QPushButton[mode='btn']{background:#F74D47;border-radius:%1px;border:none;color:white;font-size:%2px;}"
             "QPushButton,QPushButton[mode='btn1']{background:#F74D47;border-radius:%1px;border:none;color:white;"
             "font-size:%3px;}"
             "QPushButton:hover,QPushButton[mode='btn']:hover,QPushButton[mode='btn1']:hover{background:#FB736E;}"
             "QPushButton:pressed,QPushButton[mode='btn']:pressed,QPushButton[mode='btn1']:pressed{"
             "background:#F74D47;}"
             "QPushButton[mode='btn2']{background:white;border-radius:%1px;border:1px solid #DCDCDC;color:#787575;"
             "font-size:%2px;}"
             "QPushButton[mode='btn2']:hover{background:rgba(0,0,0,25);}"
             "QPushButton[mode='btn2']:pressed{background:rgba(0,0,0,35);}"
             "QPushButton:disabled{background:transparent;color:#bbbdbe;border:1px solid #bbbdbe;}")
      .arg(px(4), px(22), px(14));
}

// Covers only t1, t1max, t2 and t2black; labels with another mode get no rule here. The title size
// t1 starts from 18, against 14 in the installer, to go with the taller uninstaller strip in
// ParentDialog.
QString uninstallerLabelRules() {
  return QStringLiteral(
             "QLabel[mode='t1']{color:white;font-size:%1px;font-weight:400;}"
             "QLabel[mode='t1max']{color:#F74D47;font-size:%4px;font-weight:400;}"
             "QLabel[mode='t2']{color:white;font-size:%2px;font-family:\"Arial Black\";}"
             "QLabel[mode='t2black']{color:#2AC47A;font-size:%3px;}")
      .arg(px(18), px(12), px(14), px(50));
}

// The focus rule names two states and so outweighs :hover whatever their order. Radius and left
// padding use separate placeholders with equal values, so either can change alone.
QString uninstallerLineEditRules() {
  return QStringLiteral(
             "QLineEdit{color:#000000;padding-left:%2px;border:1px solid #D1D1D1;border-radius:%1px;"
             "font-size:%3px;}"
             "QLineEdit:hover{border:1px solid gray;}"
             "QLineEdit:enabled{color:black;}"
             "QLineEdit:enabled:focus{border:1px solid #2181c1;}"
             "QLineEdit:disabled{border:1px solid #bbbdbe;color:#bbbdbe;}")
      .arg(px(4), px(4), px(14));
}

}  // namespace

// Each group fills its own placeholders before the join. Calling arg() on the joined text instead
// would mix up the numbering, since every group starts again at %1.
QString installerStyleSheet() {
  return installerWidgetRules() + installerButtonRules() + checkBoxRules(QString()) + installerLabelRules() +
         installerLineEditRules() + installerProgressRules();
}

// Passes a grey text colour for check boxes and adds no progress bar group, so bars in the
// uninstaller are styled only by sheets set elsewhere, such as the one in ProgressPage.
QString uninstallerStyleSheet() {
  return uninstallerWidgetRules() + uninstallerButtonRules() + checkBoxRules(QStringLiteral("color:#999999;")) +
         uninstallerLabelRules() + uninstallerLineEditRules();
}

}  // namespace setup
