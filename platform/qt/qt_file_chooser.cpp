#include "platform/qt/qt_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/qt/qt_text.h"
#include "platform/qt/scratch_qt_settings.h"

namespace platform {

namespace {

QString qText(std::string_view text) { return qTextFromAnsi(text); }

// "*.dat;*.txt" -> "*.[dD][aA][tT] *.[tT][xX][tT]", so that a name matches
// whatever its letter case; "*.*" -> "*", so that names without a point show.
QString casePatterns(const QString& patterns) {
    QStringList out;
    for (const QString& raw : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")),
                                             Qt::SkipEmptyParts)) {
        if (raw == QStringLiteral("*.*") || raw == QStringLiteral("*")) {
            out << QStringLiteral("*");
            continue;
        }
        QString anyCase;
        for (const QChar c : raw) {
            if (c.isLetter() && c.toLower() != c.toUpper())
                anyCase += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            else
                anyCase += c;
        }
        if (!out.contains(anyCase)) out << anyCase;
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

QString QtFileChooser::nameFilter(const FileFilter& filter) {
    // The dialog reads the patterns from the last parenthesised group and,
    // with its details hidden, shows the text before it: the label exactly
    // as given ("Data Files (*.dat)").
    return qText(filter.description).trimmed() + QStringLiteral(" (") +
           casePatterns(qText(filter.pattern)) + QLatin1Char(')');
}

std::optional<std::string> QtFileChooser::choose(const FileChooserOptions& options, bool save) {
    // Qt's dialog reads and writes its history and last folder in Qt's own
    // settings; they stay in a scratch folder that outlives the dialog.
    const ScratchQtSettings scratch;
    // Qt's own dialog, never the desktop's, which keeps its state in the
    // desktop's settings.
    const NoNativeDialogs qtOwn;
    QFileDialog dialog(owner_.data());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Saving over an existing file asks first, with the dialog's own question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList filters;
    for (const FileFilter& f : options.filters) filters << nameFilter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    // File names differ by letter case here, and ".dat" is how the other
    // data files are named.
    if (!options.defaultExtension.empty())
        dialog.setDefaultSuffix(qText(options.defaultExtension).toLower());
    if (!options.initialPath.empty()) {
        const QFileInfo initial(qText(options.initialPath));
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(chosen.front()).absoluteFilePath()).toStdString();
}

std::optional<std::string> QtFileChooser::chooseOpen(const FileChooserOptions& options) {
    return choose(options, false);
}

std::optional<std::string> QtFileChooser::chooseSave(const FileChooserOptions& options) {
    return choose(options, true);
}

}  // namespace platform
