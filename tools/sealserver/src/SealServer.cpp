#include "SealServer.h"

#include <httplib.h>

#include <stdexcept>

#include "localserver/Listener.h"

namespace sealserver {

SealServer::SealServer(ServerOptions options) : options_(std::move(options)) {
  api_ = std::make_unique<SealApi>(SealData::Load(options_.dataFolder), authority_, [this] { return BaseUrl(); });
  if (options_.https) {
    http_ = std::make_unique<httplib::SSLServer>(authority_.TlsServer().certificate.get(),
                                                 authority_.TlsServer().key.get());
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  if (!http_->is_valid()) throw std::runtime_error("cannot set up the server");
  // Idle keep-alive connections hold a worker; a short wait lets Stop finish soon.
  http_->set_keep_alive_timeout(1);
  // Headers and body go out in separate writes; without this, delayed
  // acknowledgements add tens of milliseconds to every answer.
  http_->set_tcp_nodelay(true);
  listener_ = std::make_unique<localserver::Listener>(*http_, options_.timeLimit);
  Route();
}

SealServer::~SealServer() { Stop(); }

void SealServer::Route() {
  http_->Post(R"(/api/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    try {
      const std::optional<Json::Value> reply = api_->Handle(request.path, request.get_header_value("token"), request.body);
      if (!reply) {
        response.status = 404;
        return;
      }
      response.set_content(CompactJson(*reply), "application/json;charset=UTF-8");
    } catch (const std::exception& error) {
      response.status = 500;
      response.set_content(error.what(), "text/plain");
    }
  });
  http_->Get(R"(/files/([A-Za-z0-9_\-.]+))", [this](const httplib::Request& request, httplib::Response& response) {
    std::string bytes;
    if (!api_->ReadServedFile(request.matches[1], bytes)) {
      response.status = 404;
      return;
    }
    const std::string name = request.matches[1];
    response.set_content(bytes, name.ends_with(".png") ? "image/png" : "application/octet-stream");
  });
  http_->Post(path::kStop, [this](const httplib::Request&, httplib::Response& response) {
    response.set_content("stopping\n", "text/plain");
    RequestStop();
  });
}

int SealServer::Start() {
  port_ = listener_->Start(options_.port);
  if (port_ <= 0) throw std::runtime_error("cannot bind 127.0.0.1");
  return port_;
}

void SealServer::RequestStop() { listener_->RequestStop(); }

void SealServer::Wait() { listener_->Wait(); }

void SealServer::Stop() { listener_->Stop(); }

std::string SealServer::BaseUrl() const {
  return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string SealServer::Url(const char* apiPath) const { return BaseUrl() + apiPath; }

std::string SealServer::TlsCaPem() const { return CertificatePem(authority_.TlsCa().certificate.get()); }

}  // namespace sealserver
