/*
 * Keeps a list of sent requests with their outcome and writes it out as JSON. recordSend() gives
 * the entry a number and stamps the same number on the request; recordAnswer() later reads it back
 * from the response's request to find the entry to complete. An entry that has had no answer keeps
 * its default outcome values.
 */
#include "game/online/HttpRequestLog.h"

#include <cstdio>

#include "game/online/CCHttpRequest.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/HttpForm.h"

namespace {

const char* methodName(int type) {
    switch (type) {
        case CCHttpRequest::kHttpGet: return "GET";
        case CCHttpRequest::kHttpPost: return "POST";
        default: return "OTHER";
    }
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char ch : text) {
        // Unsigned, so that bytes of UTF-8 text aren't negative and mistaken for control
        // characters below 0x20.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char esc[8] = {};
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

HttpRequestLog& HttpRequestLog::instance() {
    static HttpRequestLog log;
    return log;
}

// Matches the decoded name exactly, case included; any other field keeps its value.
std::string HttpRequestLog::maskField(std::string_view name, std::string_view value) {
    if (name == "app_key" || name == "app_secret") return "***";
    return std::string(value);
}

std::string HttpRequestLog::pathOf(std::string_view url) {
    std::size_t scheme = url.find("://");
    std::size_t start = scheme == std::string_view::npos ? 0 : url.find('/', scheme + 3);
    if (start == std::string_view::npos) return "/";
    std::string_view rest = url.substr(start);
    std::size_t query = rest.find_first_of("?#");
    // With no "?" or "#" the position is npos, and substr then takes the whole rest.
    return std::string(rest.substr(0, query));
}

void HttpRequestLog::recordSend(CCHttpRequest* request) {
    HttpLogEntry e;
    e.id = nextId_++;
    e.method = methodName(request->getRequestType());
    e.url = request->getUrl();
    e.path = pathOf(e.url);
    std::string_view body(request->getRequestData(), request->getRequestDataSize());
    // The body is decoded before masking, so maskField() sees the plain name even if it was sent
    // encoded.
    for (auto& [name, value] : HttpForm::parse(body)) e.fields.emplace_back(name, maskField(name, value));
    // Without this stamp recordAnswer() could not tell which entry the answer belongs to.
    request->setLogId(e.id);
    entries_.push_back(std::move(e));
}

void HttpRequestLog::recordAnswer(const CCHttpResponse* response, bool handlerRan) {
    const CCHttpRequest* request = response->getHttpRequest();
    // Ids start at 1, so 0 marks a request that was never recorded.
    if (!request || request->getLogId() == 0) return;
    for (HttpLogEntry& e : entries_) {
        // If clear() has removed the entry, the loop finds no match and the answer is ignored.
        if (e.id != request->getLogId()) continue;
        e.answered = true;
        e.status = response->getResponseCode();
        e.succeed = response->isSucceed();
        e.handlerRan = handlerRan;
        // A callback needs both its target and its selector; losing either one counts as
        // cancelled.
        e.cancelled = !request->getTarget() || !request->getSelector();
        return;
    }
}

std::string HttpRequestLog::toJson() const {
    std::string out = "{\"requests\":[";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const HttpLogEntry& e = entries_[i];
        // The comma goes before every entry but the first, since JSON allows none after the last.
        if (i) out += ',';
        out += "{\"id\":" + std::to_string(e.id) + ",\"method\":";
        appendJsonString(out, e.method);
        out += ",\"url\":";
        appendJsonString(out, e.url);
        out += ",\"path\":";
        appendJsonString(out, e.path);
        out += ",\"fields\":[";
        for (std::size_t f = 0; f < e.fields.size(); ++f) {
            if (f) out += ',';
            out += '[';
            appendJsonString(out, e.fields[f].first);
            out += ',';
            appendJsonString(out, e.fields[f].second);
            out += ']';
        }
        out += "],\"answered\":";
        out += boolText(e.answered);
        out += ",\"status\":" + std::to_string(e.status);
        out += ",\"succeed\":";
        out += boolText(e.succeed);
        out += ",\"handler\":";
        out += boolText(e.handlerRan);
        out += ",\"cancelled\":";
        out += boolText(e.cancelled);
        out += '}';
    }
    out += "]}";
    return out;
}

// Ids keep counting so that an answer still in flight never completes a
// newer entry.
void HttpRequestLog::clear() { entries_.clear(); }
