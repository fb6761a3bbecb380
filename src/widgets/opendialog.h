#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace norvast {

// The file-open dialog: a filter of "caption|pattern|caption|pattern..." entries, an initial
// folder, one file at a time. It keeps the last chosen path and filter entry and offers them
// again the next time it opens. Tests answer it through setChooserForTesting instead of a
// modal dialog.
class FileOpenDialog {
public:
    explicit FileOpenDialog(QWidget* owner);

    void setFilter(const QString& filter);
    void setInitialDir(const QString& folder);
    // 1-based entry of the filter in use, as the dialog reports it after a confirmation.
    int filterIndex() const { return filterIndex_; }
    QString fileName() const { return fileName_; }

    // Shows the dialog; true when the user confirmed a file, then fileName() is its full path.
    bool Execute();

    // What a test's chooser is given, and what it answers (nullopt cancels).
    struct Request {
        QStringList entries;  // the filter entries as the dialog lists them
        int selectedEntry;    // 1-based
        QString initialDir;
        QString fileName;  // the name offered (the last chosen path)
    };
    using Chooser = std::function<std::optional<QString>(const Request&)>;
    static void setChooserForTesting(Chooser chooser);

    // The filter entries as the toolkit's dialog reads them: "BAS (*.bas)". "*.*" becomes "*",
    // since names without a dot are files too.
    QStringList nameFilters() const;
    QStringList entryCaptions() const;

private:
    QWidget* owner_;
    QStringList captions_;
    QStringList patterns_;
    QString initialDir_;
    QString fileName_;
    int filterIndex_ = 1;
};

}  // namespace norvast
