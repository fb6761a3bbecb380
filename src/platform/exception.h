#pragma once

#include <QString>

#include <exception>
#include <string>

namespace norvast {

// The failure type of the whole program. It carries the text the user sees; front ends show
// it (the window in its error box, the command line on stderr) and never add their own words.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

}  // namespace norvast
