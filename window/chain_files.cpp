// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/chain_files.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <string>

#include "model/chain_line.h"
#include "model/stepping.h"

namespace Unit1 {

namespace {

/// A type a save offers: its filter and the suffix a name without one takes.
struct TSaveType {
    const char *filter;
    const char *suffix;
};
// saveDialog takes its starting suffix from the first row and matches a chosen filter by its whole
// text, so both order and texts matter.
const TSaveType saveTypes[] = {
    {"Chain (*.chain)", "chain"},
    {"Picture (*.png *.jpg *.pdf)", "png"},
    {"Numbers (*.csv)", "csv"},
};

}  // namespace

std::optional<std::vector<calc_unit::TFileChain>> readChainFile(const QString &path, QString &why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return {};
    }
    // Checked before readAll, so a file reported as larger is not loaded; exactly 1048576 bytes
    // still passes.
    if (file.size() > maxChainFileBytes) {
        why = QStringLiteral("too large for a chain file");
        return {};
    }
    const QByteArray text = file.readAll();
    // readAll cannot report a failure itself: it would look like a short or empty file.
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return {};
    }
    calc_unit::TChainFile chains =
        calc_unit::readChainFile(std::string_view(text.data(), text.size()));
    why = QString::fromStdString(chains.error);
    if (!chains.error.empty()) return {};
    // A member is not moved implicitly on return; without std::move the vector would be copied.
    return std::move(chains.chains);
}

QString writeWhole(const QString &path, const std::function<bool(QIODevice &)> &write) {
    // A device, a pipe or a folder would be replaced by a plain file: only files are replaced.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) return QStringLiteral("not a regular file");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const bool written = write(file);
    // The last buffered bytes reach the file only here, and commit does not notice when they
    // fail to: a short file would take the target's name.
    const bool flushed = written && file.flush();
    // Asked before the general message below, so the device's own reason wins. Leaving without
    // commit discards the temporary file.
    if (file.error() != QFileDevice::NoError) return file.errorString();
    if (!written || !flushed) {
        file.cancelWriting();
        return QStringLiteral("the contents could not be written");
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QFileDialog *openDialog(QWidget *owner) {
    auto *dialog = new QFileDialog(owner, QStringLiteral("Open chain"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Chain (*.chain)"), QStringLiteral("All files (*)")});
    return dialog;
}

QFileDialog *saveDialog(QWidget *owner) {
    auto *dialog = new QFileDialog(owner, QStringLiteral("Save chain, picture or numbers"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const TSaveType &type : saveTypes) filters << QString::fromLatin1(type.filter);
    dialog->setNameFilters(filters);
    // filterSelected comes only when a filter is picked, so the first one's suffix is set here.
    dialog->setDefaultSuffix(QString::fromLatin1(saveTypes[0].suffix));
    // Picking "Numbers (*.csv)" makes a typed "run" become "run.csv".
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        for (const TSaveType &type : saveTypes)
            if (filter == QLatin1String(type.filter))
                dialog->setDefaultSuffix(QString::fromLatin1(type.suffix));
    });
    return dialog;
}

void tellProblem(QWidget *owner, const QString &title, const QString &text) {
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Close, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, so the box lives on the heap and deletes itself when closed.
    box->open();
}

}  // namespace Unit1
