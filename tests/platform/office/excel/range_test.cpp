// Range values as scalars and 2-D arrays, references, cells and geometry in
// points, on the workbook openpyxl writes (office fixtures' sample.xlsx).
#include "excel_test_support.h"
#include "office_test_support.h"

namespace winsim::office::test {
namespace {

constexpr HRESULT kExcelError = static_cast<HRESULT>(0x800A03EC);

class ExcelRange : public ExcelTest {
 protected:
  void SetUp() override {
    ExcelTest::SetUp();
    OpenCopy(Fixtures() / "sample.xlsx");
    numbers = Worksheet(1);
  }
  Ptr<Excel::_Worksheet> numbers;
};

TEST_F(ExcelRange, OneCellAnswersAScalarOfItsKind) {
  struct Case {
    const char16_t* cell;
    VARTYPE type;
  };
  for (const Case& c : {Case{u"A1", VT_R8}, Case{u"B2", VT_BSTR}, Case{u"C1", VT_BOOL}, Case{u"D9", VT_EMPTY}}) {
    auto range = numbers->GetRange(Var(c.cell));
    EXPECT_EQ(range->GetCount(), 1);
    VARIANT value = range->GetValue();
    EXPECT_EQ(value.vt, c.type) << Narrow(c.cell);
    if (c.type == VT_R8) {
      EXPECT_EQ(value.dblVal, 1.5);
    }
    if (c.type == VT_BSTR) {
      EXPECT_EQ(std::u16string(value.bstrVal), u"text 2");
    }
    if (c.type == VT_BOOL) {
      EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    }
    VariantClear(&value);
  }
}

TEST_F(ExcelRange, SeveralCellsAnswerARowsByColumnsArrayFromOne) {
  auto used = numbers->GetUsedRange();
  EXPECT_EQ(used->GetCount(), 15);
  EXPECT_EQ(used->GetRow(), 1);
  EXPECT_EQ(used->GetColumn(), 1);
  VARIANT value = used->GetValue();
  ASSERT_EQ(value.vt, VT_ARRAY | VT_VARIANT);
  SAFEARRAY* array = value.parray;
  ASSERT_EQ(SafeArrayGetDim(array), 2u);
  LONG bound = 0;
  SafeArrayGetLBound(array, 1, &bound);
  EXPECT_EQ(bound, 1);
  SafeArrayGetUBound(array, 1, &bound);
  EXPECT_EQ(bound, 5) << "rows in dimension 1";
  SafeArrayGetLBound(array, 2, &bound);
  EXPECT_EQ(bound, 1);
  SafeArrayGetUBound(array, 2, &bound);
  EXPECT_EQ(bound, 3);
  struct Element {
    LONG row, column;
    VARTYPE type;
  };
  for (const Element& e : {Element{2, 2, VT_BSTR}, Element{1, 3, VT_BOOL}, Element{3, 3, VT_EMPTY}, Element{5, 1, VT_R8}}) {
    LONG index[2] = {e.row, e.column};
    VARIANT element{};
    ASSERT_EQ(SafeArrayGetElement(array, index, &element), S_OK);
    EXPECT_EQ(element.vt, e.type) << e.row << "," << e.column;
    if (e.type == VT_BSTR) {
      EXPECT_EQ(std::u16string(element.bstrVal), u"text 2");
    }
    if (e.type == VT_R8) {
      EXPECT_EQ(element.dblVal, 7.5);
    }
    VariantClear(&element);
  }
  VariantClear(&value);

  auto empty = Worksheet(3)->GetUsedRange();
  EXPECT_EQ(empty->GetCount(), 1);
  EXPECT_EQ(empty->GetValue().vt, VT_EMPTY);
}

TEST_F(ExcelRange, ReferencesCellsAndPoints) {
  auto area = numbers->GetRange(Var(u"C3"), Var(u"B2"));
  EXPECT_EQ(area->GetCount(), 4);
  EXPECT_EQ(area->GetRow(), 2);
  EXPECT_EQ(area->GetColumn(), 2);
  // Column A is 48 pt (the default of baseColWidth 8: 64 px), B width 20
  // (padding included): 140 px = 105 pt; row 1 is 15 pt, row 2 30 pt.
  EXPECT_DOUBLE_EQ(area->GetLeft(), 48);
  EXPECT_DOUBLE_EQ(area->GetTop(), 15);
  EXPECT_DOUBLE_EQ(area->GetWidth(), 105 + 48);
  EXPECT_DOUBLE_EQ(area->GetHeight(), 30 + 15);
  auto cell = area->GetCells()->GetItem(2, 3);
  EXPECT_EQ(cell->GetRow(), 3);
  EXPECT_EQ(cell->GetColumn(), 4);
  auto fromCells = numbers->GetCells()->GetItem(5, 2);
  VARIANT value = fromCells->GetValue();
  EXPECT_EQ(std::u16string(value.bstrVal), u"text 5");
  VariantClear(&value);
  auto byRange = numbers->GetRange(Var(u"A1"), Var(static_cast<IDispatch*>(cell.Get())));
  EXPECT_EQ(byRange->GetCount(), 12);
  EXPECT_EQ(RaisedBy([&] { numbers->GetRange(Var(u"NoSuchName")); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { numbers->GetCells()->GetCount(); }), DISP_E_OVERFLOW);
}

// A common export (A1:Z40000, over a million cells) hands its values over;
// only a range whose array would pass what reading a document may cost is
// refused, as Excel runs out of memory. Counts past 32 bits need CountLarge.
TEST_F(ExcelRange, LargeRangesAsExcelAnswersThem) {
  auto exported = numbers->GetRange(Var(u"A1"), Var(u"Z40000"));
  EXPECT_EQ(exported->GetCount(), 26 * 40000);
  EXPECT_EQ(exported->GetCountLarge(), 26 * 40000);
  VARIANT value = exported->GetValue();
  ASSERT_EQ(value.vt, VT_ARRAY | VT_VARIANT);
  LONG bound = 0;
  SafeArrayGetUBound(value.parray, 1, &bound);
  EXPECT_EQ(bound, 40000);
  VariantClear(&value);

  auto sheet = numbers->GetCells();
  EXPECT_EQ(RaisedBy([&] { sheet->GetCount(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(sheet->GetCountLarge(), 16384LL * 1048576LL);
  EXPECT_EQ(RaisedBy([&] { VARIANT all = sheet->GetValue(); VariantClear(&all); }), E_OUTOFMEMORY);
}

TEST_F(ExcelRange, ActiveCellAndSelect) {
  auto active = app->GetActiveCell();
  ASSERT_TRUE(active);
  numbers->GetRange(Var(u"B4"))->DoSelect();
  EXPECT_EQ(app->GetActiveCell()->GetRow(), 4);
  EXPECT_EQ(app->GetActiveCell()->GetColumn(), 2);
  // Selecting on a sheet that is not active fails, as in the hosts.
  EXPECT_EQ(RaisedBy([&] { Worksheet(2)->GetRange(Var(u"A1"))->DoSelect(); }), kExcelError);
  app->GotoReference(Var(u"Texts!B3"));
  EXPECT_EQ(As<Excel::_Worksheet>(ActiveBook()->GetActiveSheet().Get(), Excel::IID__Worksheet)->GetName(), u"Texts");
  EXPECT_EQ(app->GetActiveCell()->GetRow(), 3);
  EXPECT_EQ(RaisedBy([&] { app->GotoReference(Var(u"Nowhere")); }), kExcelError);
}

}  // namespace
}  // namespace winsim::office::test
