#pragma once

#include "widgets/errorbox.h"

#include <QStringList>

namespace norvast::test {

// Stands in for the error box while it lives and records what the box would show.
class RecordingErrorBox final : public ErrorBox {
public:
    RecordingErrorBox() : previous_(&ErrorBox::current()) { ErrorBox::replaceForTesting(this); }
    ~RecordingErrorBox() override { ErrorBox::replaceForTesting(previous_); }

    void show(const QString& title, const QString& text) override {
        titles.append(title);
        texts.append(text);
    }

    QStringList titles;
    QStringList texts;

private:
    ErrorBox* previous_;
};

}  // namespace norvast::test
