/*
 * Writes the state of a host as one line of JSON for tests to compare. Dump reads the fields of
 * Host::Impl directly, then adds the unanswered questions, which belong to the process and not to
 * one host, and the model's own dump. Given a folder, it also saves the command-bar button faces
 * as PNG files and puts their paths in the JSON.
 */
#include <json/json.h>

#include "common/bitmap_png.h"
#include "common/command_bars.h"
#include "host/host_impl.h"
#include "office/testing/host_testing.h"
#include "package/utf.h"

namespace winsim::office {
namespace {

using detail::Utf8;

std::string Hresult(HRESULT hr) {
  char text[16];
  // Ten characters and the terminator fit in the 16; E_FAIL, for example, gives 0x80004005.
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Null bars, as before Start, give an empty array, and a null facesFolder means that no files are
// written.
Json::Value CommandBarsJson(_CommandBars* bars, const std::filesystem::path* facesFolder) {
  Json::Value out(Json::arrayValue);
  if (bars == nullptr) return out;
  int faceNumber = 0;
  for (const common::CommandBarState& bar : common::DescribeCommandBars(bars)) {
    Json::Value b;
    b["name"] = Utf8(bar.name);
    b["position"] = bar.position;
    b["visible"] = bar.visible;
    b["buttons"] = Json::Value(Json::arrayValue);
    for (const common::CommandBarButtonState& button : bar.buttons) {
      Json::Value c;
      c["caption"] = Utf8(button.caption);
      c["tooltipText"] = Utf8(button.tooltipText);
      c["tag"] = Utf8(button.tag);
      c["visible"] = button.visible;
      c["enabled"] = button.enabled;
      c["style"] = button.style;
      // Tells that a face exists even when no folder was given or the save fails; facePng appears
      // only for a file that was written.
      c["face"] = button.face != nullptr;
      if (button.face != nullptr && facesFolder != nullptr) {
        // Numbers run on across all bars and are used up before the save, so if face-2.png fails
        // the next one is still face-3.png.
        const std::filesystem::path png = *facesFolder / ("face-" + std::to_string(++faceNumber) + ".png");
        if (common::SaveBitmapPng(button.face, png)) c["facePng"] = png.string();
      }
      b["buttons"].append(c);
    }
    out.append(b);
  }
  return out;
}

}  // namespace

std::string Host::Dump(const std::filesystem::path* facesFolder) const {
  const Impl& impl = *impl_;
  Json::Value root;
  root["host"] = Utf8(HostName(impl.kind_));
  root["version"] = Utf8(impl.version_);
  root["quit"] = impl.quit_;
  Json::Value addins(Json::arrayValue);
  for (const Impl::Addin& addin : impl.addins_) addins.append(Utf8(addin.progId));
  root["addins"] = addins;
  Json::Value steps(Json::arrayValue);
  // Steps stay in the order they were recorded, including those of add-ins no longer in the addins
  // list above.
  for (const AddinStep& step : impl.steps_) {
    Json::Value s;
    s["progId"] = Utf8(step.progId);
    s["step"] = step.step;
    s["result"] = Hresult(step.result);
    steps.append(s);
  }
  root["addinSteps"] = steps;
  root["commandBars"] = CommandBarsJson(impl.bars_.Get(), facesFolder);
  Json::Value ribbon(Json::arrayValue);
  // Hidden buttons are listed too, with visible false. A version without a ribbon gives an empty
  // array, so the key is present either way.
  if (impl.HasRibbon())
    for (const host::AddinRibbon& shown : impl.ribbons_)
      for (const RibbonButton& button : shown.buttons) {
        Json::Value b;
        b["progId"] = Utf8(button.progId);
        b["tab"] = Utf8(button.tab);
        b["group"] = Utf8(button.group);
        b["id"] = Utf8(button.id);
        b["label"] = Utf8(button.label);
        b["size"] = Utf8(button.size);
        b["image"] = Utf8(button.image);
        b["hasImage"] = button.hasImage;
        b["visible"] = button.visible;
        ribbon.append(b);
      }
  root["ribbon"] = ribbon;
  Json::Value unanswered(Json::arrayValue);
  // The record is shared by all hosts in the process, so a question left from an earlier host
  // shows up here until ClearHostQuestions is called.
  for (const testing::HostQuestion& question : testing::HostQuestions())
    if (!question.answered) {
      Json::Value q;
      q["kind"] = question.kind;
      q["document"] = Utf8(question.document);
      unanswered.append(q);
    }
  root["unansweredQuestions"] = unanswered;
  if (impl.model_) {
    // The model hands over text. It is parsed so that it nests as JSON; text that does not parse
    // is kept whole as a plain string, so the dump still shows it.
    const std::string modelDump = impl.model_->Dump();
    Json::Value model;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    if (parser->parse(modelDump.data(), modelDump.data() + modelDump.size(), &model, &errors))
      root["model"] = model;
    else
      root["model"] = modelDump;
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, root);
}

}  // namespace winsim::office
