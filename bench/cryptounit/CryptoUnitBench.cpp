// The unit's SM3 and SM2 check against OpenSSL's own in the same run, and
// certificate requests with a key pair from the software card.
#include <benchmark/benchmark.h>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <vector>

#include "CertRequest.h"
#include "MovraCryptoUnit.h"
#include "UnitState.h"
#include "ossl/Handles.h"
#include "sdf/swsds.h"

namespace {

// 67,108,864 bytes, small enough for the unsigned length the unit's call takes.
constexpr std::size_t k64MiB = 64u << 20;

// Built once, on the first call. Both SM3 benchmarks fetch it before their timed loops, so they
// hash the same bytes and the filling is not measured.
const std::vector<unsigned char>& Input() {
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> bytes(k64MiB);
    // The cast keeps the low byte: i = 2 gives 269, stored as 13. As 131 is odd, the pattern goes
    // through all 256 values before it repeats.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    return bytes;
  }();
  return data;
}

// The array holds 17 bytes with the terminator; the call passes 16 to leave that out.
const unsigned char kUserId[] = "1234567812345678";

void BM_CalSM3_64MiB(benchmark::State& state) {
  const auto& data = Input();
  std::array<unsigned char, 64> key{};
  key.fill(0x11);
  unsigned char digest[32];
  unsigned int length = 0;
  for (auto _ : state) {
    MovraCryptoUnit_S_CalSM3(data.data(), static_cast<unsigned>(data.size()), key.data(), 64, kUserId, 16, digest,
                             &length);
    benchmark::DoNotOptimize(digest);
  }
  // Counts the whole buffer per iteration, so the throughput can be compared with that of the
  // OpenSSL run.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CalSM3_64MiB)->Unit(benchmark::kMillisecond);

void BM_OpenSslSm3_64MiB(benchmark::State& state) {
  const auto& data = Input();
  unsigned char digest[32];
  for (auto _ : state) {
    EVP_Digest(data.data(), data.size(), digest, nullptr, EVP_sm3(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_OpenSslSm3_64MiB)->Unit(benchmark::kMillisecond);

// One SM2 key, its self-signed certificate and a signature over a digest.
struct Sm2Fixture {
  ossl::PkeyPtr key{EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2")};
  std::vector<unsigned char> certDer;
  std::array<unsigned char, 32> e{};
  std::vector<unsigned char> derSignature;
  std::array<unsigned char, 64> rs{};

  // Prepares the same signature in two forms: DER for OpenSSL and plain r followed by s for the
  // unit, which also gets the key inside a certificate.
  Sm2Fixture() {
    X509* cert = X509_new();
    // X.509 versions are stored from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid for one day, 86,400 seconds, from the moment of the run.
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("bench"), -1, -1, 0);
    // Issuer equal to subject makes it self-signed. Every field must be set before X509_sign,
    // which covers them all.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    X509_set_pubkey(cert, key.get());
    X509_sign(cert, key.get(), EVP_sm3());
    // A null pointer makes i2d_X509 allocate the buffer, hence the OPENSSL_free below.
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert, &der);
    certDer.assign(der, der + length);
    OPENSSL_free(der);
    X509_free(cert);

    // A fixed value takes the place of a digest; EVP_PKEY_sign signs these 32 bytes as they are,
    // without hashing them.
    e.fill(0x5C);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr);
    EVP_PKEY_sign_init(ctx);
    size_t size = 0;
    // With a null output this only asks for the largest size. A DER signature varies in length, so
    // the vector is cut to the real size after the second call.
    EVP_PKEY_sign(ctx, nullptr, &size, e.data(), e.size());
    derSignature.resize(size);
    EVP_PKEY_sign(ctx, derSignature.data(), &size, e.data(), e.size());
    derSignature.resize(size);
    EVP_PKEY_CTX_free(ctx);
    // d2i_ECDSA_SIG advances the pointer it is given, so it gets a copy.
    const unsigned char* cursor = derSignature.data();
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derSignature.size()));
    // Padding to 32 bytes keeps leading zeros, so s begins at offset 32 even when r is a shorter
    // number.
    BN_bn2binpad(ECDSA_SIG_get0_r(sig), rs.data(), 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(sig), rs.data() + 32, 32);
    ECDSA_SIG_free(sig);
  }
};

// The key, certificate and signature are made on the first call, which both benchmarks place
// before their timed loop.
Sm2Fixture& Sm2() {
  static Sm2Fixture fixture;
  return fixture;
}

void BM_VerifySM2_Unit(benchmark::State& state) {
  auto& f = Sm2();
  int failures = 0;
  for (auto _ : state) {
    // A result of 0 counts as accepted. Failures are only added up here and reported after the
    // loop.
    failures += MovraCryptoUnit_S_VerifySM2(f.e.data(), 32, f.certDer.data(), static_cast<unsigned>(f.certDer.size()),
                                            f.rs.data()) != 0;
  }
  if (failures != 0) state.SkipWithError("the unit did not accept the signature");
}
BENCHMARK(BM_VerifySM2_Unit);

void BM_OpenSslSm2Verify(benchmark::State& state) {
  auto& f = Sm2();
  // The context is set up once and reused, so the loop times verification with a ready key, while
  // the unit is handed the DER certificate on every call.
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, f.key.get(), nullptr);
  EVP_PKEY_verify_init(ctx);
  int failures = 0;
  for (auto _ : state) {
    failures += EVP_PKEY_verify(ctx, f.derSignature.data(), f.derSignature.size(), f.e.data(), f.e.size()) != 1;
  }
  EVP_PKEY_CTX_free(ctx);
  if (failures != 0) state.SkipWithError("OpenSSL did not accept the signature");
}
BENCHMARK(BM_OpenSslSm2Verify);

void BM_CertRequestOnCard(benchmark::State& state) {
  // The device stays open in the shared state, so later runs of this function reuse it.
  if (cryptounit::State().device == nullptr) SDF_OpenDevice(&cryptounit::State().device);
  const char subject[] = "CN=Bench Holder,OU=Seal Office";
  for (auto _ : state) {
    // Fresh zeroed buffers for every request; clearing them is part of the measured time.
    std::array<char, cryptounit::kRequestBufferSize> pem{}, pri{}, pub{};
    int priLength = 0, pubLength = 0;
    // The subject's length leaves out the terminator. Any result other than 31 ends the run as
    // failed.
    if (cryptounit::MovraCryptoAlgo_GenCertReq(subject, sizeof subject - 1, pem.data(), 0, pri.data(), &priLength,
                                               pub.data(), &pubLength) != 31) {
      state.SkipWithError("request failed");
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}
BENCHMARK(BM_CertRequestOnCard);

}  // namespace

BENCHMARK_MAIN();
