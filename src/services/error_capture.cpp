/*
 * Collects logged errors and warnings as length-limited records and hands them over in batches.
 * `install` hooks `capture_log` into the log, `capture_log` passes what it keeps to `capture`, and
 * `capture` appends to a bounded list or counts a loss. `take` empties both the list and the count
 * under the same lock, so a loss is reported in one batch only. Text is cut by whole UTF-8
 * sequences, with `sequence_length` deciding where each one ends.
 */
#include "services/error_capture.h"

namespace tolvane {

namespace {
// Length of the UTF-8 sequence that starts at `at`, or 0 when no valid sequence starts there.
std::size_t sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // One-byte characters leave here, before the code below reads a second byte that may not
    // exist.
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms. Continuation bytes (80
    // to BF) and F5 upwards fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // A sequence broken off by the end of the text is invalid, and this test also keeps the reads
    // below inside the text.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    const unsigned char second = byte(at + 1);
    // Overlong forms, surrogates and code points past U+10FFFF are not valid sequences.
    if (lead == 0xE0 && second < 0xA0) return 0;
    // ED A0 80 would decode to U+D800, the first surrogate, and F4 90 80 80 to U+110000, one past
    // the last code point.
    if (lead == 0xED && second > 0x9F) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return length;
}
}  // namespace

std::string cut_characters(std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < text.size() && characters < limit) {
        const std::size_t length = sequence_length(text, at);
        // An invalid byte still moves on by one, so the loop always ends. For "é€x" with a limit
        // of 2, `at` goes 0, 2, 5 and five bytes are kept.
        at += length == 0 ? 1 : length;
        ++characters;
    }
    return std::string(text.substr(0, at));
}

Json CapturedError::to_json() const {
    Json record = Json::object();
    // An overflow record carries only these two keys, and its type is a text, where an ordinary
    // record's type is a number. Readers have to tell the two apart.
    if (overflow) {
        record["type"] = "overflow";
        record["dropped"] = dropped;
        return record;
    }
    record["function"] = function;
    record["file"] = file;
    record["line"] = line;
    record["code"] = code;
    record["message"] = message;
    record["type"] = type;
    return record;
}

void ErrorCapture::capture(std::string_view function, std::string_view file, std::int64_t line,
                           std::string_view code, std::string_view message, ErrorType type) {
    // The texts are cut before the lock is taken, so the lock guards only the append.
    CapturedError record;
    record.function = cut_characters(function, FUNCTION_CHARACTERS);
    record.file = cut_characters(file, FILE_CHARACTERS);
    record.line = line;
    record.code = cut_characters(code, TEXT_CHARACTERS);
    record.message = cut_characters(message, TEXT_CHARACTERS);
    record.type = static_cast<int>(type);
    std::lock_guard lock(mutex_);
    // When the list is full the oldest records stay and the new one is only counted, so memory
    // stays bounded however fast messages arrive.
    if (pending_.size() < MAX_PENDING) {
        pending_.push_back(std::move(record));
    } else {
        ++dropped_;
    }
}

void ErrorCapture::capture_log(LogLevel level, std::string_view text) {
    if (level == LogLevel::info) return;  // ordinary printed messages are not captured
    capture("", "", 0, text, "", level == LogLevel::error ? ErrorType::error : ErrorType::warning);
}

std::vector<CapturedError> ErrorCapture::take() {
    std::vector<CapturedError> taken;
    std::int64_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        // `taken` is empty here, so the swap leaves an empty pending list and is quick enough to
        // do under the lock. After 70 captures the caller gets 64 records and one overflow record
        // with `dropped` = 6.
        taken.swap(pending_);
        dropped = dropped_;
        dropped_ = 0;
    }
    if (dropped > 0) {
        CapturedError overflow;
        overflow.overflow = true;
        overflow.dropped = dropped;
        taken.push_back(std::move(overflow));
    }
    return taken;
}

void ErrorCapture::install(Log& log, const std::shared_ptr<ErrorCapture>& capture) {
    log.set_capture([capture](LogLevel level, std::string_view text) { capture->capture_log(level, text); });
}

void ErrorCapture::uninstall(Log& log) {
    log.set_capture({});
}

}  // namespace tolvane
