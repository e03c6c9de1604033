#pragma once

#include <QString>
#include <optional>
#include <utility>

// What kind of failure a result holds, beside the words for the user: callers choose what to do
// by the code, never by comparing message texts.
enum class ErrorCode {
    Failed,     // the work itself failed: a file, the database, the network
    Invalid,    // a value that is none of its kind, such as a count typed as "abc"
    OutOfRange, // a sound request the data at hand cannot serve, such as files past the stored ones
    NoDraws,    // no draw is stored: nothing to build a grid or count figures from
    NotFound,   // no stored draw or number file of that period or number
    Older,      // before the newest draw stored (breaks draw order), an update not newer
    Duplicate,  // the period of a draw already stored
    Future,     // a draw dated after tomorrow: a mistyped year would hide every real draw
    TooLarge,   // a number above what its use allows, such as a refresh interval over 60 seconds
    TooSmall,   // a number below what its use allows, such as a refresh interval of 20 seconds
    Usage,      // a command line the program does not understand: the usage error's exit status
    NotConfigured, // a setting the work needs is empty, such as UpdateServer
    Unreachable,   // the server did not answer the first request: nothing at all was learnt
    Untrusted,     // an update's signature or checksum is missing or does not hold
    Incomplete,    // a download that did not arrive whole: fetched again, nothing is installed
    Damaged,       // downloaded files that do not match their list: fetched again
};

// A value or the text of what went wrong; the caller decides what the user sees.
template <typename T> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString error, ErrorCode code = ErrorCode::Failed)
    {
        Result r;
        r.m_error = std::move(error);
        r.m_code = code;
        return r;
    }
    // Passes another result's failure on, its code included.
    template <typename U> static Result failure(const Result<U> &other)
    {
        return failure(other.error(), other.errorCode());
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only on success: reading the value of a failure is a fault of the caller.
    const T &value() const { return checked(); }
    T &value() { return const_cast<T &>(checked()); }
    const T &operator*() const { return checked(); }
    const T *operator->() const { return &checked(); }
    T *operator->() { return &const_cast<T &>(checked()); }
    const QString &error() const { return m_error; }
    ErrorCode errorCode() const { return m_code; }

private:
    Result() = default;
    const T &checked() const
    {
        if (!m_value)
            qFatal("Result::value() of a failure: %s", qUtf8Printable(m_error));
        return *m_value;
    }

    std::optional<T> m_value;
    QString m_error;
    ErrorCode m_code = ErrorCode::Failed;
};

// For operations that return nothing but may fail.
struct Done
{
};
using Status = Result<Done>;
inline Status success()
{
    return Status(Done{});
}
