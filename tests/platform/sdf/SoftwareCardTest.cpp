// The software crypto card: sessions, key pairs, signatures over a digest,
// SDR_* codes for what it does not model, and its test controls.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "sdf/swsds.h"
#include "sdf/testing.h"
#include "winsim/machine.h"

namespace {

// Gives each test an open device and one open session. Tests that count sessions must include this
// one.
class SoftwareCard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the first card call, so that faults and counts of an earlier test do not reach
    // this one.
    sdf::testing::Reset();
    ASSERT_EQ(SDF_OpenDevice(&device_), SDR_OK);
    ASSERT_EQ(SDF_OpenSession(device_, &session_), SDR_OK);
  }
  void TearDown() override {
    // The session is still null when SetUp stopped before opening it.
    if (session_ != nullptr) SDF_CloseSession(session_);
    SDF_CloseDevice(device_);
  }

  void* device_ = nullptr;
  void* session_ = nullptr;
};

TEST_F(SoftwareCard, KeepsItsStateInTheMachineFolder) {
  EXPECT_TRUE(std::filesystem::exists(winsim::MachineRoot() / "sdf" / "card.serial"));
}

TEST_F(SoftwareCard, SignsAndVerifiesADigestWithAKeyPairItMade) {
  ECCrefPublicKey pub{};
  ECCrefPrivateKey pri{};
  ASSERT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2_2, 256, &pub, &pri), SDR_OK);
  EXPECT_EQ(pub.bits, 256u);
  EXPECT_EQ(pri.bits, 256u);

  std::array<unsigned char, 32> digest{};
  digest.fill(0x5A);
  ECCSignature signature{};
  ASSERT_EQ(SDF_ExternalSign_ECC(session_, SGD_SM2, &pri, digest.data(), 32, &signature), SDR_OK);
  EXPECT_EQ(SDF_ExternalVerify_ECC(session_, SGD_SM2, &pub, digest.data(), 32, &signature), SDR_OK);

  // Flips a single bit, 0x5A to 0x5B, which is enough to make the signature wrong for this digest.
  digest[0] ^= 1;
  EXPECT_EQ(SDF_ExternalVerify_ECC(session_, SGD_SM2, &pub, digest.data(), 32, &signature), SDR_VERIFYERR);

  const std::vector<unsigned int> ids = sdf::testing::AlgorithmsAskedFor();
  // Four calls named an algorithm: the key generation, the signing and two verifications. The
  // verification that failed is therefore recorded too.
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], SGD_SM2_2);
  EXPECT_EQ(ids[1], SGD_SM2);
}

TEST_F(SoftwareCard, RefusesWhatItDoesNotModel) {
  ECCrefPublicKey pub{};
  ECCrefPrivateKey pri{};
  EXPECT_EQ(SDF_GenerateKeyPair_ECC(session_, 0x00000401u, 256, &pub, &pri), SDR_ALGNOTSUPPORT);
  // A known algorithm with a wrong key size is an argument error, unlike the unknown algorithm
  // above.
  EXPECT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2, 384, &pub, &pri), SDR_INARGERR);
  ASSERT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2, 256, &pub, &pri), SDR_OK);

  unsigned char data[40] = {};
  ECCSignature signature{};
  // The input is a finished digest of 32 bytes, not a message of free length, so 40 bytes are
  // refused.
  EXPECT_EQ(SDF_ExternalSign_ECC(session_, SGD_SM2, &pri, data, 40, &signature), SDR_INARGERR);
  EXPECT_EQ(SDF_ExternalSign_ECC(session_, SGD_SM2_3, &pri, data, 32, &signature), SDR_ALGNOTSUPPORT);
  // The address of a local structure is not a session the card handed out.
  EXPECT_EQ(SDF_ExternalSign_ECC(reinterpret_cast<void*>(&signature), SGD_SM2, &pri, data, 32, &signature),
            SDR_OPENSESSION);
  // The bit length is right but the key value is 0, which is no valid SM2 private key. The error
  // therefore comes from signing and not from the argument check.
  ECCrefPrivateKey zero{};
  zero.bits = 256;
  EXPECT_EQ(SDF_ExternalSign_ECC(session_, SGD_SM2, &zero, data, 32, &signature), SDR_SIGNERR);
}

TEST_F(SoftwareCard, RejectsSignatureValuesOutsideTheOrder) {
  ECCrefPublicKey pub{};
  ECCrefPrivateKey pri{};
  ASSERT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2, 256, &pub, &pri), SDR_OK);
  unsigned char digest[32] = {1};
  // SM2 requires both signature values to be at least 1. Zeros are answered as a failed
  // verification, not as a bad argument.
  ECCSignature zero{};
  EXPECT_EQ(SDF_ExternalVerify_ECC(session_, SGD_SM2, &pub, digest, 32, &zero), SDR_VERIFYERR);
}

TEST_F(SoftwareCard, InjectedFailuresAndSessionCounts) {
  EXPECT_EQ(sdf::testing::OpenSessions(), 1);
  void* second = nullptr;
  ASSERT_EQ(SDF_OpenSession(device_, &second), SDR_OK);
  EXPECT_EQ(sdf::testing::OpenSessions(), 2);
  EXPECT_EQ(SDF_CloseSession(second), SDR_OK);
  EXPECT_EQ(SDF_CloseSession(second), SDR_INARGERR);
  // Counts openings, not open sessions: the fixture's and the second one, although the latter is
  // closed by now.
  EXPECT_EQ(sdf::testing::SessionsOpened(), 2);

  // Calls are counted from here. The fixture's own SDF_OpenDevice does not use up the 1, so the
  // next call fails and the one after it works.
  sdf::testing::FailCall("SDF_OpenDevice", 1, SDR_HARDFAIL);
  void* other = nullptr;
  EXPECT_EQ(SDF_OpenDevice(&other), SDR_HARDFAIL);
  EXPECT_EQ(SDF_OpenDevice(&other), SDR_OK);
  EXPECT_EQ(SDF_CloseDevice(other), SDR_OK);

  // The last argument keeps the fault in force, so both calls below fail.
  sdf::testing::FailCall("SDF_GenerateKeyPair_ECC", 1, SDR_KEYERR, true);
  ECCrefPublicKey pub{};
  ECCrefPrivateKey pri{};
  EXPECT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2, 256, &pub, &pri), SDR_KEYERR);
  EXPECT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2, 256, &pub, &pri), SDR_KEYERR);
  // Ends the lasting fault but leaves the fixture's session usable, as the next call shows.
  sdf::testing::Reset();
  EXPECT_EQ(SDF_GenerateKeyPair_ECC(session_, SGD_SM2, 256, &pub, &pri), SDR_OK);
}

TEST_F(SoftwareCard, LogsEveryCallWithItsAnswerAndFailsTheNthCall) {
  // Drops the calls made by SetUp, so that index 0 below is this test's first SDF_OpenSession.
  sdf::testing::ClearCalls();
  sdf::testing::FailCall("SDF_OpenSession", 2, SDR_OPENSESSION);
  void* first = nullptr;
  void* second = nullptr;
  void* third = nullptr;
  ASSERT_EQ(SDF_OpenSession(device_, &first), SDR_OK);
  EXPECT_EQ(SDF_OpenSession(device_, &second), SDR_OPENSESSION);
  ASSERT_EQ(SDF_OpenSession(device_, &third), SDR_OK);  // a one-time fault is used up
  ECCrefPublicKey pub{};
  ECCrefPrivateKey pri{};
  // This refusal is the card's own and not an injected one; it must be logged with its algorithm
  // all the same.
  EXPECT_EQ(SDF_GenerateKeyPair_ECC(first, SGD_SM2, 384, &pub, &pri), SDR_INARGERR);
  EXPECT_EQ(SDF_CloseSession(first), SDR_OK);
  EXPECT_EQ(SDF_CloseSession(third), SDR_OK);

  const auto calls = sdf::testing::Calls();
  // Three openings at 0 to 2, the key generation at 3 and two closings at 4 and 5.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[1].function, "SDF_OpenSession");
  EXPECT_EQ(calls[1].result, SDR_OPENSESSION);
  EXPECT_EQ(calls[3].function, "SDF_GenerateKeyPair_ECC");
  EXPECT_EQ(calls[3].algorithm, SGD_SM2);
  EXPECT_EQ(calls[3].result, SDR_INARGERR);
  EXPECT_EQ(sdf::testing::CallsOf("SDF_CloseSession").size(), 2u);
  EXPECT_EQ(sdf::testing::OpenSessions(), 1);  // the fixture's own
}

TEST_F(SoftwareCard, SessionsOfAClosedDeviceAreGone) {
  void* device = nullptr;
  void* session = nullptr;
  ASSERT_EQ(SDF_OpenDevice(&device), SDR_OK);
  ASSERT_EQ(SDF_OpenSession(device, &session), SDR_OK);
  ASSERT_EQ(SDF_CloseDevice(device), SDR_OK);
  // Closing the device ended the session, so its handle gets the same answer as one closed twice.
  EXPECT_EQ(SDF_CloseSession(session), SDR_INARGERR);
  EXPECT_EQ(SDF_OpenSession(device, &session), SDR_OPENSESSION);
}

}  // namespace
