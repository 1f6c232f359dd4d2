// The connection-point helper: cookies, refusals, and firing over a
// snapshot while sinks come and go.
#include "com_test_support.h"

namespace {

// The two interface ids differ only in the third field. Source offers a point for this one alone,
// so the other stands for an unsupported interface.
constexpr IID kEvents{0xA1B2C3D4, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID kOtherEvents{0xA1B2C3D4, 0x0001, 0x0003, {1, 2, 3, 4, 5, 6, 7, 8}};

class Source final : public winsim::com::Object<IConnectionPointContainer> {
 public:
  Source() : points_(this, this, u"Test.Source") { points_.AddPoint(kEvents); }
  // Drops connections that a test leaves open; the first test ends with two, and the sink behind
  // them would otherwise count as leaked.
  ~Source() override { points_.UnadviseAll(); }
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return points_.EnumConnectionPoints(points);
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    return points_.FindConnectionPoint(riid, point);
  }
  winsim::com::ConnectionPoints& Points() { return points_; }

 private:
  void* FindInterface(REFIID riid) override {
    return (riid == IID_IUnknown || riid == IID_IConnectionPointContainer) ? static_cast<IConnectionPointContainer*>(this)
                                                                         : nullptr;
  }
  winsim::com::ConnectionPoints points_;
};

// An object that is no sink at all.
class Stranger final : public winsim::com::Object<IUnknown> {
  // Answers null for the event interface and for IDispatch, so a connection point has nothing to
  // call and must refuse it.
  void* FindInterface(REFIID riid) override { return riid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr; }
};

class ConnectionPointsTest : public comtest::ComTest {
 protected:
  // The base runs first, so its baseline counts are taken before the source exists.
  void SetUp() override {
    comtest::ComTest::SetUp();
    source_ = new Source();
    ASSERT_HRESULT(source_->FindConnectionPoint(kEvents, &point_), S_OK);
  }
  // Both references go before the base's TearDown, which would otherwise report the source as a
  // leak.
  void TearDown() override {
    point_->Release();
    source_->Release();
    comtest::ComTest::TearDown();
  }
  // Makes a sink whose event 1 writes the name to the log, then runs the extra action if one is
  // given. The name "failing" also makes it answer E_FAIL. The caller owns the returned reference,
  // and the log must outlive the last event fired because it is captured by reference.
  comtest::Sink* MakeSink(std::vector<std::string>& log, const std::string& name, std::function<void()> also = {}) {
    auto* sink = new comtest::Sink(kEvents);
    sink->Members().Method(u"Ping", 1, {}, [&log, name, also](winsim::com::Arguments&, VARIANT&) {
      log.push_back(name);
      if (also) also();
      return name == "failing" ? E_FAIL : S_OK;
    });
    return sink;
  }
  Source* source_ = nullptr;
  IConnectionPoint* point_ = nullptr;
};

TEST_F(ConnectionPointsTest, CookiesStartAtOneAndAreNeverReused) {
  std::vector<std::string> log;
  auto* sink = MakeSink(log, "a");
  DWORD cookies[3] = {};
  ASSERT_HRESULT(point_->Advise(sink, &cookies[0]), S_OK);
  // Advising the same sink again makes a second connection with its own cookie.
  ASSERT_HRESULT(point_->Advise(sink, &cookies[1]), S_OK);
  EXPECT_HRESULT(point_->Unadvise(cookies[1]), S_OK);
  // Cookie 2 has just been given up, yet the next one is 3. A stale cookie therefore cannot end
  // someone else's connection.
  ASSERT_HRESULT(point_->Advise(sink, &cookies[2]), S_OK);
  EXPECT_EQ(cookies[0], 1u);
  EXPECT_EQ(cookies[1], 2u);
  EXPECT_EQ(cookies[2], 3u);
  EXPECT_HRESULT(point_->Unadvise(2), CONNECT_E_NOCONNECTION);
  EXPECT_HRESULT(point_->Unadvise(42), CONNECT_E_NOCONNECTION);
  auto* stranger = new Stranger();
  // Starts at 7, so the zero below shows that a refused Advise still writes the cookie.
  DWORD refused = 7;
  EXPECT_HRESULT(point_->Advise(stranger, &refused), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(refused, 0u);
  stranger->Release();
  IConnectionPoint* other = nullptr;
  EXPECT_HRESULT(source_->FindConnectionPoint(kOtherEvents, &other), CONNECT_E_NOCONNECTION);
  IID iid{};
  point_->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, kEvents);
  IEnumConnectionPoints* points = nullptr;
  ASSERT_HRESULT(source_->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* listed[2] = {};
  ULONG fetched = 0;
  // Two are asked for and one exists, so the enumerator hands over one and answers S_FALSE. The
  // listed pointer carries its own reference, released below.
  EXPECT_HRESULT(points->Next(2, listed, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(listed[0], point_);
  listed[0]->Release();
  points->Release();
  sink->Release();  // the point still holds its two advised references
  // Three connections were made and one ended, which leaves two.
  EXPECT_EQ(source_->Points().SinkCount(kEvents), 2u);
}

TEST_F(ConnectionPointsTest, FiringWalksASnapshotInAdviseOrderAndSkipsFailuresAndLeavers) {
  std::vector<std::string> log;
  DWORD leaverCookie = 0;
  // Captures the cookie by reference, because it gets its value only when the leaver is advised
  // further down. By the time the event fires, it names the third connection.
  auto* first = MakeSink(log, "first", [&] { point_->Unadvise(leaverCookie); });
  auto* failing = MakeSink(log, "failing");
  auto* leaver = MakeSink(log, "leaver");
  auto* last = MakeSink(log, "last");
  DWORD cookie = 0;
  point_->Advise(first, &cookie);
  point_->Advise(failing, &cookie);
  point_->Advise(leaver, &leaverCookie);
  point_->Advise(last, &cookie);
  // The first sink disconnects the leaver before its turn, so three of the four are called. The
  // failing sink counts among the three and does not stop the walk to the last.
  EXPECT_EQ(source_->Points().Fire(kEvents, 1, {}), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "failing", "last"}));
  // Gives up the test's own references; the connections still open are dropped when the source is
  // destroyed.
  for (auto* sink : {first, failing, leaver, last}) sink->Release();
}

}  // namespace
