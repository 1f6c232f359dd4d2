// Tellwire's per-call cost against the local seal server, next to the same
// request sent by plain libcurl, and the cloud seal list on a 10 MiB reply.
//
// Compare BM_SealSignMessage_Tellwire with BM_SealSignMessage_PlainCurl (goal:
// at most 1.3 times). Build optimised without sanitizers.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <malloc.h>
#include <sys/resource.h>
#include <tellwire/Tellwire.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "HeapPeak.h"
#include "PeakMemory.h"
#include "SealServer.h"

namespace {

const std::string kSignBody =
    "{\"signdata\":{\"algo_type\":1,\"hash\":\"9e107d9d372bb6826bd81d3542a419d6\",\"ou_ext\":0,"
    "\"sn\":\"1101080000001\"},\"timestamp\":\"9e107d9d372bb6826bd81d3542a419d6\"}\n";

std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-tellwire-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// One seal server for the whole run, and a logged-in session.
struct SignFixture {
  std::unique_ptr<sealserver::SealServer> server;
  std::string token;

  SignFixture() {
    Http_InitLog(BenchFolder().string() + "/", "bench");
    sealserver::ServerOptions options;
    options.dataFolder = SEALSERVER_DATA_DIR;
    options.timeLimit = std::chrono::seconds(3600);
    server = std::make_unique<sealserver::SealServer>(options);
    server->Start();
    _System_Login_Info login;
    login.userAccount = "demo";
    login.userPassword = "demo-2026";
    if (Http_RudeZedin(server->Url(sealserver::path::kLogin), login) != 0) std::abort();
    token = login.token;
  }
};

SignFixture& Signing() {
  static SignFixture fixture;
  return fixture;
}

void BM_SealSignMessage_Tellwire(benchmark::State& state) {
  SignFixture& fixture = Signing();
  const std::string url = fixture.server->Url(sealserver::path::kSign);
  for (auto _ : state) {
    _Sign_Message_Info info;
    info.algo_type = 1;
    info.hash = "9e107d9d372bb6826bd81d3542a419d6";
    info.sn = "1101080000001";
    info.md5 = "9e107d9d372bb6826bd81d3542a419d6";
    if (Http_SealSignMessage(url, fixture.token, info) != 0) {
      state.SkipWithError("signing failed");
      break;
    }
    benchmark::DoNotOptimize(info.r);
  }
}
BENCHMARK(BM_SealSignMessage_Tellwire)->UseRealTime();

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The same bytes to the same endpoint with a reused libcurl handle, as a
// hand-written client would send them.
void BM_SealSignMessage_PlainCurl(benchmark::State& state) {
  SignFixture& fixture = Signing();
  const std::string url = fixture.server->Url(sealserver::path::kSign);
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json;charset=UTF-8");
  headers = curl_slist_append(headers, ("token: " + fixture.token).c_str());
  headers = curl_slist_append(headers, "Expect:");
  std::string reply;
  for (auto _ : state) {
    reply.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kSignBody.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(kSignBody.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(curl) != CURLE_OK || reply.find("\"r\"") == std::string::npos) {
      state.SkipWithError("plain request failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_SealSignMessage_PlainCurl)->UseRealTime();

// A reply of 10 MiB of seal pictures: 40 seals of 256 KiB of Base64 each.
std::string BigSealListReply() {
  std::string reply = "{\"code\":10000,\"msg\":\"ok\",\"data\":[";
  const std::string picture(256 * 1024, 'A');
  for (int i = 0; i < 40; ++i) {
    if (i > 0) reply += ',';
    reply += "{\"id\":\"seal-" + std::to_string(i) + "\",\"name\":\"\xE5\x85\xAC\xE7\xAB\xA0\",\"size\":\"40x40\","
             "\"status\":1,\"base64Code\":\"" + picture + "\"}";
  }
  return reply + "]}";
}

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_CloudSealList_10MiB(benchmark::State& state) {
  static const std::string reply = BigSealListReply();
  httplib::Server server;
  server.Post("/list", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(reply, "application/json");
  });
  server.set_keep_alive_timeout(1);
  server.set_tcp_nodelay(true);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Http_InitLog(BenchFolder().string() + "/", "bench");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/list";

  long long peakHeap = 0;
  for (auto _ : state) {
    heap::Start();
    {
      std::vector<_MV_SEAL_INFO> seals;
      std::string message;
      if (Http_CloudSealList(url, "token", seals, message) != 0 || seals.size() != 40) {
        heap::Stop();
        state.SkipWithError("seal list failed");
        break;
      }
      benchmark::DoNotOptimize(seals);
    }
    peakHeap = std::max(peakHeap, heap::Stop());
  }
  // The client's peak heap during one call, the caller's list of seals included.
  state.counters["peak_heap_MiB"] = static_cast<double>(peakHeap) / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
  state.counters["reply_MiB"] = static_cast<double>(reply.size()) / (1 << 20);
  state.counters["process_peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
  server.stop();
  thread.join();
}
BENCHMARK(BM_CloudSealList_10MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A seal list of 200 MiB of pictures, under the client's 256 MiB cap: the
// memory one call adds at its peak, the caller's list included (the process's
// resident high-water mark, so the parser's C allocations count too).
// Arguments: the number of seals the 200 MiB are spread over, and whether the
// server announces the length (1) or sends the reply in chunks (0).
std::string SealListReply(int seals, size_t pictureBytes) {
  std::string reply = "{\"code\":10000,\"msg\":\"ok\",\"data\":[";
  reply.reserve(reply.size() + static_cast<size_t>(seals) * (pictureBytes + 128) + 2);
  for (int i = 0; i < seals; ++i) {
    if (i > 0) reply += ',';
    reply += "{\"id\":\"seal-" + std::to_string(i) + "\",\"name\":\"\xE5\x85\xAC\xE7\xAB\xA0\",\"size\":\"40x40\","
             "\"status\":1,\"base64Code\":\"";
    reply.append(pictureBytes, 'A');
    reply += "\"}";
  }
  return reply + "]}";
}

void BM_CloudSealList_200MiB(benchmark::State& state) {
  const int seals = static_cast<int>(state.range(0));
  const bool announced = state.range(1) != 0;
  const std::string reply = SealListReply(seals, (size_t{200} << 20) / static_cast<size_t>(seals));
  httplib::Server server;
  // Sent from the one copy above in pieces, so the server adds no copy of its own.
  server.Post("/list", [&reply, announced](const httplib::Request&, httplib::Response& response) {
    const auto piece = [&reply](size_t offset, httplib::DataSink& sink) {
      const size_t length = std::min<size_t>(reply.size() - offset, size_t{1} << 20);
      sink.write(reply.data() + offset, length);
      return true;
    };
    if (announced) {
      response.set_content_provider(reply.size(), "application/json",
                                    [piece](size_t offset, size_t, httplib::DataSink& sink) { return piece(offset, sink); });
    } else {
      auto sent = std::make_shared<size_t>(0);
      response.set_chunked_content_provider("application/json", [&reply, piece, sent](size_t, httplib::DataSink& sink) {
        if (*sent >= reply.size()) {
          sink.done();
          return true;
        }
        const size_t before = *sent;
        *sent = std::min(reply.size(), before + (size_t{1} << 20));
        return piece(before, sink);
      });
    }
  });
  server.set_keep_alive_timeout(1);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Http_InitLog(BenchFolder().string() + "/", "bench");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/list";

  for (auto _ : state) {
    malloc_trim(0);
    const long long baseline = bench::ResetPeak();
    {
      std::vector<_MV_SEAL_INFO> seals_;
      std::string message;
      if (Http_CloudSealList(url, "token", seals_, message) != 0 || seals_.size() != static_cast<size_t>(seals)) {
        state.SkipWithError("seal list failed");
        break;
      }
      benchmark::DoNotOptimize(seals_);
    }
    bench::ReportPeak(state, baseline);
  }
  state.counters["reply_MiB"] = static_cast<double>(reply.size()) / (1 << 20);
  server.stop();
  thread.join();
}
BENCHMARK(BM_CloudSealList_200MiB)
    ->Args({800, 1})
    ->Args({1, 1})
    ->Args({800, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
