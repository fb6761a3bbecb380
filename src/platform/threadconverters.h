#pragma once

#include "platform/codepage_converter.h"

#include <memory>
#include <utility>
#include <vector>

namespace norvast {

// The code-page converters one thread has open, one for each code page it has used. A thread
// meets few code pages (the run's, UTF-8, a rich-text document's own), so a short list serves.
class ThreadConverters {
public:
    // The calling thread's list: made on its first call, deleted with its converters when the
    // thread ends.
    static ThreadConverters& current();

    CodePage::Converter* find(int number) const {
        for (const auto& [openNumber, converter] : open_) {
            if (openNumber == number)
                return converter.get();
        }
        return nullptr;
    }

    CodePage::Converter& add(int number, std::unique_ptr<CodePage::Converter> converter) {
        open_.emplace_back(number, std::move(converter));
        return *open_.back().second;
    }

private:
    std::vector<std::pair<int, std::unique_ptr<CodePage::Converter>>> open_;
};

}  // namespace norvast
