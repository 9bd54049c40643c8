#include "DevServer.h"

#include <httplib.h>

#include "StaticFiles.h"

namespace {

void answer(httplib::Response& res, const DevReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace

DevServer::DevServer(DevService& service) : service_(service), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_->set_read_timeout(kReadTimeoutSeconds, 0);
    server_->set_write_timeout(kReadTimeoutSeconds, 0);
    server_->set_keep_alive_timeout(kReadTimeoutSeconds);
    // POST bodies are read here rather than by the library, whose own form
    // reading refuses forms above 8 KiB (a ledger batch can be longer).
    server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, std::size_t n) {
            body.append(data, n);
            tooLarge = body.size() > kMaxRequestBytes;
            return !tooLarge;
        });
        if (tooLarge) {
            answer(res, DevReply{413, "request too large", "text/plain"});
            return;
        }
        if (!read) {
            // No Content-Length and no chunked body: nothing to read.
            answer(res, DevReply{400,
                                 "a POST needs a form body (application/x-www-form-urlencoded) with a "
                                 "Content-Length header",
                                 "text/plain"});
            return;
        }
        DevStore::Params form = DevService::decodeForm(body);
        form["__remote_addr"] = req.remote_addr;
        form["__method"] = req.method;
        form["__body_length"] = std::to_string(body.size());
        answer(res, service_.handle(req.path, form));
    });
    server_->Get(R"(/admin/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        DevStore::Params form;
        for (const auto& [k, v] : req.params) form[k] = v;
        form.insert_or_assign("__method", req.method);
        form.insert_or_assign("__body_length", std::string(1, '0'));
        answer(res, service_.handle(req.path, form));
    });
}

DevServer::~DevServer() = default;

void DevServer::serveFiles(const std::string& dir) {
    server_->Get(R"(/.*)", [dir](const httplib::Request& req, httplib::Response& res) {
        const std::string accepted = req.get_header_value("Accept-Encoding");
        StaticReply reply = serveStatic(dir, req.path, accepted.find("gzip") != std::string::npos);
        res.status = reply.status;
        if (!reply.encoding.empty()) res.set_header("Content-Encoding", reply.encoding);
        if (!reply.cacheControl.empty()) res.set_header("Cache-Control", reply.cacheControl);
        res.set_header("Vary", "Accept-Encoding");
        res.set_content(std::move(reply.body), reply.contentType.c_str());
    });
}

int DevServer::bind(const std::string& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

bool DevServer::run() { return server_->listen_after_bind(); }

void DevServer::stop() { server_->stop(); }
