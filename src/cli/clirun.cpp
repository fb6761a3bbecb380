#include "cli/clirun.h"

#include "cli/climessages.h"
#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/exitcodes.h"
#include "cli/inputlist.h"
#include "cli/linediff.h"
#include "convert/conversionrun.h"
#include "files/paths.h"
#include "files/savewithbackup.h"
#include "files/sourceloader.h"
#include "files/textsave.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <optional>

namespace norvast {

namespace {

// One input read and converted, as the window holds it after a load and a run.
struct Conversion {
    StringLines original;
    StringLines converted;
    RunResult run;

    bool changesText() const { return original.list() != converted.list(); }
};

// The file's folder and name as the window's open dialog would give them: an absolute path in
// the platform's separators, cut after its last separator.
SplitPath chosenPath(const QString& filePath) {
    return splitChosenPath(QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath()));
}

// The window shows and saves the name as the code page gives it back; a name that does not
// survive that would make it read, and write, another file.
void checkNameHeld(const QString& name, const CodePage& codePage) {
    if (codePage.decode(codePage.encode(name)) != name)
        throw Exception(climessages::nameNotInCodePage(name, codePage.number()));
}

QString plural(qint64 count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

class CliRun {
public:
    CliRun(const CliOptions& options, const CliStreams& streams, const CodePage& codePage)
        : options_(options),
          streams_(streams),
          codePage_(codePage),
          report_(streams.errors, streams.errorsIsTerminal) {}

    int run() {
        const std::vector<CliInput> inputs = collectInputs(options_.paths, codePage_);
        if (options_.mode == CliMode::Filter && inputs.size() > 1) {
            report_.message(climessages::severalInputsNeedMode());
            return kExitFailure;
        }
        report_.setTotal(int(inputs.size()));
        int done = 0;
        for (const CliInput& input : inputs) {
            report_.progress(done);
            handle(input);
            ++done;
        }
        report_.finish();
        if (options_.mode != CliMode::Filter)
            report_.message(summary());

        if (failures_ > 0)
            return kExitFailure;
        if (options_.mode == CliMode::Check && filesChanged_ > 0)
            return kExitCommentsFound;
        return kExitSuccess;
    }

private:
    void handle(const CliInput& input) {
        try {
            if (!input.error.isEmpty())
                throw Exception(input.error);
            if (options_.mode == CliMode::InPlace && input.isStandardInput())
                throw Exception(climessages::standardInputInPlace());
            const Conversion conversion = convert(input);
            ++filesConverted_;
            lines_ += conversion.run.lines;
            linesChanged_ += conversion.run.linesChanged;
            apply(input, conversion);
        } catch (const Exception& error) {
            ++failures_;
            report_.failure(input.displayPath, error.message());
        }
    }

    Conversion convert(const CliInput& input) {
        Conversion conversion;
        if (input.isStandardInput()) {
            conversion.original =
                StringLines(splitLines(decodeSourceBytes(streams_.input.readAll(), codePage_)));
        } else {
            const SplitPath chosen = chosenPath(input.filePath);
            checkNameHeld(chosen.name, codePage_);
            conversion.original =
                StringLines(loadSourceLines(LoadPath(chosen.folder, chosen.name), codePage_));
        }
        conversion.run = runConversion(conversion.original, conversion.converted, codePage_);
        return conversion;
    }

    void apply(const CliInput& input, const Conversion& conversion) {
        if (options_.mode == CliMode::Filter) {
            write(encodeSaveFormat(conversion.converted.list(), codePage_));
            return;
        }
        // A file the conversion leaves as it is is not written: running again over converted
        // files must not replace their backups (the original text) with the converted text.
        if (!conversion.changesText())
            return;
        ++filesChanged_;
        switch (options_.mode) {
            case CliMode::InPlace: {
                const SplitPath chosen = chosenPath(input.filePath);
                saveWithBackup(savePathsFor(chosen.folder, chosen.name), conversion.original,
                               conversion.converted, codePage_);
                break;
            }
            case CliMode::Check:
                write(input.displayPath.toUtf8() + '\n');
                break;
            case CliMode::Diff:
                write(unifiedDiff(input.displayPath, conversion.original.list(),
                                  conversion.converted.list()));
                break;
            case CliMode::Filter:
                break;
        }
    }

    void write(const QByteArray& bytes) {
        if (streams_.output.write(bytes) != bytes.size())
            throw Exception(messages::streamWriteError());
    }

    QString summary() const {
        QString text =
            QStringLiteral("%1 converted, %2, %3 changed, %4")
                .arg(plural(filesConverted_, "file", "files"), plural(lines_, "line", "lines"),
                     plural(linesChanged_, "line", "lines"),
                     plural(failures_, "failure", "failures"));
        switch (options_.mode) {
            case CliMode::InPlace:
                return text +
                       QStringLiteral("; %1 written").arg(plural(filesChanged_, "file", "files"));
            case CliMode::Check:
                return text + QStringLiteral("; %1 with comments")
                                  .arg(plural(filesChanged_, "file", "files"));
            case CliMode::Diff:
                return text + QStringLiteral("; %1 would change")
                                  .arg(plural(filesChanged_, "file", "files"));
            case CliMode::Filter:
                break;
        }
        return text;
    }

    const CliOptions& options_;
    const CliStreams& streams_;
    const CodePage& codePage_;
    CliReport report_;
    qint64 filesConverted_ = 0;
    qint64 filesChanged_ = 0;
    qint64 lines_ = 0;
    qint64 linesChanged_ = 0;
    qint64 failures_ = 0;
};

}  // namespace

int runCommandLine(const CliOptions& options, const CliStreams& streams) {
    std::optional<CodePage> codePage;
    try {
        codePage = options.codePage ? CodePage(*options.codePage) : CodePage::system();
    } catch (const Exception& error) {
        CliReport(streams.errors, false).message(error.message());
        return kExitFailure;
    }
    return CliRun(options, streams, *codePage).run();
}

}  // namespace norvast
