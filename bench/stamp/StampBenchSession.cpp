#include "StampBenchSession.h"

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>

#include <gdiplus/gdiplus.h>
#include <windows.h>
#include <winsim/machine.h>
#include <winsim/module_testing.h>

#include "HeapPeak.h"
#include "PagedDocuments.h"
#include "PeakMemory.h"
#include "SealServer.h"
#include "TestAuthority.h"
#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "office/testing/host_testing.h"
#include "seal/controller/SealOperationController.h"
#include "seal/start/SealOperationStart.h"
#include "seal/store/SealInfoStore.h"


namespace stamp_bench {

namespace {

// The run's own folder: "machine" is the simulated machine, "documents" the
// documents made for the run.
const std::filesystem::path& RunFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "stamp-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

std::filesystem::path DocumentOfPages(int pages) { return bench::DocumentOfPages(RunFolder() / "documents", pages); }

StampSession& StampSession::Get() {
  static StampSession session;
  return session;
}

StampSession::StampSession() {
  const Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) std::abort();
  gdiplusToken_ = token;
  sealserver::ServerOptions options;
  options.dataFolder = SEALSERVER_DATA_DIR;
  options.timeLimit = std::chrono::seconds(3600);
  server_ = std::make_unique<sealserver::SealServer>(options);
  server_->Start();
  std::filesystem::copy_file(std::filesystem::path(SEALSERVER_DATA_DIR) / "company-seal.png",
                             winsim::ToHostPath(std::string_view("C:\\seal.png")),
                             std::filesystem::copy_options::overwrite_existing);
  dialoglib::testing::InstallDialogLibrary();
  answers_["sealServer"]["url"] = server_->BaseUrl();
  answers_["account"]["userAccount"] = "demo";
  answers_["account"]["userPassword"] = "demo-2026";
  Json::Value& seal = answers_["seal"];
  seal["SealName"] = "合同专用章";
  seal["SealCode"] = "S1101080000001";
  seal["SealImageFile"] = "C:\\seal.png";
  seal["SealPicWidthMM"] = 40.0;
  seal["SealPicHeightMM"] = 40.0;
  seal["CertSerialNumber"] = "1101080000001";
  seal["Cert"] = sealserver::CertificatePem(server_->Authority().SealSigner().certificate.get());
  dialoglib::testing::WriteAnswers(answers_);
  if (GetUILayer().InitUILayer() != 0) std::abort();

  winsim::testing::SetMainModulePath(u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE");
  host_ = winsim::office::testing::CreateHost(winsim::office::HostKind::Word, u"16.0", false);
  if (!GetThreadDocContext().AttachHost(host_->Model().Application())) std::abort();
}

StampSession::~StampSession() {
  Close();
  host_.reset();
  server_.reset();
  if (gdiplusToken_ != 0) Gdiplus::GdiplusShutdown(static_cast<ULONG_PTR>(gdiplusToken_));
}

bool StampSession::Open(const std::filesystem::path& document) {
  if (FAILED(host_->Model().Open(document))) return false;
  // Only the stamp's own calls go into the count.
  winsim::office::testing::ClearCalls();
  COfficeDocAdapter& adapter = GetThreadDocContext();
  SetForegroundWindow(host_->MainWindow());
  return adapter.UpdateOfficeHWNDs(host_->MainWindow());
}

void StampSession::Close() {
  CSealOperationController& controller = GetThreadSealController();
  controller.CancelOperation();
  controller.ResetOperation();
  controller.ClearPieceImages();
  controller.ClearPlacedShapes();
  GetThreadSealInfoStore().ReleaseCurrentSealInfo();
  GetThreadSealInfoStore().RemoveDocumentSeals();
  if (host_ != nullptr && host_->Model().DocumentCount() > 0) {
    winsim::office::testing::QueueSaveAnswer(winsim::office::SaveAnswer::No);
    host_->Model().CloseAll();
    winsim::office::testing::ClearHostQuestions();
  }
  // The host keeps every member call for tests: the log is no part of a
  // stamp's memory.
  winsim::office::testing::ClearCalls();
  dialoglib::testing::ClearCalls();
}

void StampSession::SetPagingOptions(const Json::Value& options) {
  Json::Value answers = answers_;
  if (!options.isNull()) answers["pagingOptions"] = options;
  dialoglib::testing::WriteAnswers(answers);
}

void StampSession::Click(int x, int y) {
  HWND window = GetThreadDocContext().GetDocumentWindow();
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

bool StampSession::Stamp(std::int32_t mode) {
  HWND hostWindow = nullptr;
  StartSealOperation(mode, hostWindow);
  if (!GetThreadSealController().IsOperationArmed()) return false;
  RECT client{};
  GetClientRect(GetThreadDocContext().GetDocumentWindow(), &client);
  Click((client.right - client.left) / 2, 300);
  return !GetThreadSealController().IsOperationArmed() &&
         GetThreadSealInfoStore().FindSealInfo("WLSD&S1101080000001_001") != nullptr;
}

long StampSession::ShapeCount() {
  auto document = GetThreadDocContext().GetWordApplication()->GetActiveDocument();
  return document->GetShapes()->GetCount();
}

void MemoryWatch::Begin() {
  rssBaseKiB_ = bench::ResetPeak();
  heap::Start();
}

void MemoryWatch::End() {
  heapPeak_ = std::max(heapPeak_, heap::Stop());
  rssPeakKiB_ = std::max(rssPeakKiB_, bench::StatusKiB("VmHWM:") - rssBaseKiB_);
}

void MemoryWatch::Report(benchmark::State& state) const {
  state.counters["peak_rss_MiB"] = static_cast<double>(rssPeakKiB_) / 1024.0;
  state.counters["peak_heap_MiB"] = static_cast<double>(heapPeak_) / (1024.0 * 1024.0);
}

void MeasureStamps(benchmark::State& state, const std::filesystem::path& document, std::int32_t mode) {
  StampSession& session = StampSession::Get();
  MemoryWatch memory;
  long shapes = 0;
  std::size_t hostCalls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Open(document)) {
      state.SkipWithError("the document did not open");
      break;
    }
    memory.Begin();
    state.ResumeTiming();
    const bool stamped = session.Stamp(mode);
    state.PauseTiming();
    memory.End();
    shapes = session.ShapeCount();
    hostCalls = winsim::office::testing::Calls().size();
    session.Close();
    state.ResumeTiming();
    if (!stamped) {
      state.SkipWithError("the seal was not stamped");
      break;
    }
  }
  memory.Report(state);
  state.counters["shapes"] = static_cast<double>(shapes);
  state.counters["host_calls"] = static_cast<double>(hostCalls);
}

int RunBenchmarks(int argc, char** argv) {
  // A fresh simulated machine: no other run's registry, settings or logs.
  std::filesystem::create_directories(RunFolder() / "machine");
  setenv("WINSIM_ROOT", (RunFolder() / "machine").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(RunFolder(), ignored);
  // The session is left to the exit: the host's windows go with the process.
  std::_Exit(0);
}

}  // namespace stamp_bench
