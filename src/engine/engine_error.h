#pragma once
// Errors of the engine's steps, carried as values: a worker hands its failure
// back with its result instead of throwing across threads.

#include <string>
#include <utility>
#include <variant>

namespace zamo {

// Which step failed; each has its own wording in the error log.
enum class FailedStep {
    Scale,  // the target canvas cannot be made (zero, negative or oversized size)
    Draw,   // the source (or the border that sets the size) cannot be read or drawn
    Save,   // the output file cannot be written
    Border,     // the border frame cannot be read; the picture is saved without it
    Watermark,  // the watermark picture cannot be read; the picture is saved without it
    Frame,      // no product found to frame (no output), or the product cut off by the picture's edge
};

// Numbers follow the status codes users of the Windows version know.
enum ErrorCode : int {
    kInvalidParameter = 2,
    kOutOfMemory = 3,
    kWin32Error = 7,
    kFileNotFound = 10,
    kUnknownImageFormat = 13,
};

struct EngineError {
    FailedStep step = FailedStep::Draw;
    int code = kInvalidParameter;
    std::string description;  // a short sentence for the user, without final punctuation
};

// A value or the error that prevented it.
template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(EngineError error) : v_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(v_); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(v_); }
    const T& value() const { return std::get<T>(v_); }
    const EngineError& error() const { return std::get<EngineError>(v_); }

private:
    std::variant<T, EngineError> v_;
};

}  // namespace zamo
