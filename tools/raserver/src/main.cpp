// raserver: a local registration authority for tests and the demo.
//   raserver [--port N] [--time-limit SECONDS] [--path /ra]
//            [--app-id ID] [--app-pwd PASSWORD] [--ca-out FILE]
// Prints "port <n>" once it listens on 127.0.0.1; stops after the time
// limit or on POST /shutdown. The CA is made fresh at every start.
#include <openssl/pem.h>

#include <cstdio>

#include "localserver/FormBody.h"
#include "localserver/LocalServer.h"
#include "RaService.h"

int main(int argc, char** argv) {
  localserver::Options options;
  std::map<std::string, std::string> extra = {
      {"path", "/ra"}, {"app-id", "APP01"}, {"app-pwd", "app-secret"}, {"ca-out", ""}};
  if (!localserver::ParseOptions(argc, argv, options, extra)) return 1;

  raserver::RaService service(extra["app-id"], extra["app-pwd"]);
  if (!extra["ca-out"].empty()) {
    FILE* out = std::fopen(extra["ca-out"].c_str(), "wb");
    if (out == nullptr || !PEM_write_X509(out, service.Ca().Root())) {
      std::fprintf(stderr, "cannot write the CA certificate to %s\n", extra["ca-out"].c_str());
      return 1;
    }
    std::fclose(out);
  }

  httplib::Server server;
  server.Post(extra["path"], [&](const httplib::Request& request, httplib::Response& response) {
    response.set_content(service.Handle(localserver::DecodeForm(request.body)), "application/json; charset=utf-8");
  });
  return localserver::Run(server, options);
}
