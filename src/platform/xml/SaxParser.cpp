/*
 * Feeds a whole document to expat in a single call and turns expat's C callbacks into delegate
 * calls. Text pieces collect in a Session on the stack of parse() and are handed over just before
 * the next tag event, so the delegate sees text and tags in document order. While XML_Parse runs,
 * parser and delegate point at each other through running_ and parsing_, which is how
 * stopParsing() and currentLine() reach expat from inside a callback; both are cleared before the
 * expat parser is freed.
 */
#include "platform/xml/SaxParser.h"

#include <expat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

namespace fw {

// [SECTION] attributes

SaxAttributes::SaxAttributes(const char** raw) : raw_(raw) {
    // For a="1" b="2" the names sit in slots 0 and 2 and the closing null in slot 4, so count_
    // ends at 2. A null list leaves it at 0.
    if (!raw_) return;
    while (raw_[2 * count_]) ++count_;
}

const char* SaxAttributes::find(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (name == raw_[2 * i]) return raw_[2 * i + 1];
    }
    return nullptr;
}

std::string_view SaxAttributes::get(std::string_view name) const {
    const char* v = find(name);
    return v ? std::string_view(v) : std::string_view();
}

long long SaxAttributes::getInt(std::string_view name, long long fallback) const {
    const char* v = find(name);
    if (!v) return fallback;
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    // strtoll leaves end at v when it finds no number, so "abc" and "" give the fallback, while
    // "12px" gives 12.
    return end == v ? fallback : n;
}

double SaxAttributes::getDouble(std::string_view name, double fallback) const {
    const char* v = find(name);
    if (!v) return fallback;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    return end == v ? fallback : d;
}

// [SECTION] parser

namespace {

// Per-parse state handed to expat's callbacks.
struct Session {
    SaxDelegate* delegate = nullptr;
    XML_Parser parser = nullptr;
    const bool* stopped = nullptr;  // expat may still deliver a few events after a stop; they are dropped
    bool entityRefused = false;
    std::string text;  // text gathered since the last tag
    bool halted() const { return entityRefused || *stopped; }
    // The delegate's view points into text, which is cleared right after the call, so a delegate
    // must copy what it wants to keep.
    void flushText() {
        if (text.empty()) return;
        if (delegate) delegate->textHandler(text);
        text.clear();
    }
};

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** atts) {
    auto* s = static_cast<Session*>(user);
    if (s->halted()) return;
    s->flushText();
    // textHandler may have stopped the parse during the flush, so the flag is read again before
    // the tag is delivered.
    if (s->halted()) return;
    if (s->delegate) s->delegate->startElement(name, SaxAttributes(atts));
}

void XMLCALL onEnd(void* user, const XML_Char* name) {
    auto* s = static_cast<Session*>(user);
    if (s->halted()) return;
    s->flushText();
    if (s->halted()) return;
    if (s->delegate) s->delegate->endElement(name);
}

// Expat may split one run into several pieces and does not null-terminate them, hence the append
// by length. Pieces that arrive after a stop stay unseen, because the tag handlers return before
// flushing.
void XMLCALL onText(void* user, const XML_Char* text, int len) {
    static_cast<Session*>(user)->text.append(text, static_cast<std::size_t>(len));
}

// Entity declarations are refused outright: none of our files needs them and
// they are how a small document expands into a huge one.
void XMLCALL onEntityDecl(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*) {
    auto* s = static_cast<Session*>(user);
    // Kept apart from the delegate's stop so that parse() reports a refusal as an error with its
    // position.
    s->entityRefused = true;
    XML_StopParser(s->parser, XML_FALSE);
}

}  // namespace

unsigned long SaxDelegate::currentLine() const { return parsing_ ? parsing_->currentLine() : 0; }

void SaxDelegate::stopParsing() {
    if (parsing_) parsing_->stop();
}

unsigned long SaxParser::currentLine() const {
    return running_ ? static_cast<unsigned long>(XML_GetCurrentLineNumber(static_cast<XML_Parser>(running_))) : 0;
}

void SaxParser::stop() {
    if (!running_) return;
    stopped_ = true;
    XML_StopParser(static_cast<XML_Parser>(running_), XML_FALSE);
}

bool SaxParser::parse(const char* data, std::size_t size, std::string_view source) {
    lastError_.clear();
    stopped_ = false;
    // XML_Parse takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        lastError_ = "document too large";
        FW_LOGD("XML", "%s (%zu bytes, %.*s)", lastError_.c_str(), size, static_cast<int>(source.size()), source.data());
        return false;
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) {
        lastError_ = "out of memory";
        FW_LOGD("XML", "cannot create a parser (%.*s)", static_cast<int>(source.size()), source.data());
        return false;
    }
    Session session;
    session.delegate = delegate_;
    XML_SetUserData(parser, &session);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetEntityDeclHandler(parser, onEntityDecl);
    session.parser = parser;
    session.stopped = &stopped_;
    running_ = parser;
    if (delegate_) delegate_->parsing_ = this;
    // XML_TRUE marks this as the last piece of input, so a truncated document fails here instead
    // of waiting for more.
    bool ok = XML_Parse(parser, data, static_cast<int>(size), XML_TRUE) == XML_STATUS_OK;
    if (ok) session.flushText();  // text after the root element (whitespace)
    if (!ok && !stopped_) {
        XML_Error code = XML_GetErrorCode(parser);
        // After a refusal expat's own code says only that parsing was aborted, so the reason is
        // supplied here. Code and position must be read before XML_ParserFree.
        const char* what = session.entityRefused ? "entity declarations are not accepted" : XML_ErrorString(code);
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s at line %lu column %lu", what ? what : "error",
                      static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                      static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser)));
        lastError_ = buffer;
        FW_LOGD("XML", "%s (%.*s)", lastError_.c_str(), static_cast<int>(source.size()), source.data());
    }
    if (!ok && stopped_) lastError_ = "stopped by the delegate";
    running_ = nullptr;
    if (delegate_) delegate_->parsing_ = nullptr;
    XML_ParserFree(parser);
    return ok;
}

bool SaxParser::parse(const std::string& path) {
    auto bytes = FileUtils::getInstance().getFileData(path);
    if (!bytes) {
        lastError_ = "cannot read the file";
        FW_LOGD("XML", "cannot read '%s'", path.c_str());
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes->data()), bytes->size(), path);
}

}  // namespace fw
