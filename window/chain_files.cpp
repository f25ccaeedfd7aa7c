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
const TSaveType saveTypes[] = {
    {"Chain (*.chain)", "chain"},
    {"Picture (*.png *.jpg *.pdf)", "png"},
    {"Numbers (*.csv)", "csv"},
};

}  // namespace

std::optional<calc_unit::TProblem> chainOfText(const QByteArray &text, QString &why) {
    calc_unit::TProblem chain;
    std::string wrong =
        calc_unit::readFirstChain(std::string_view(text.data(), text.size()), chain);
    why = QString::fromStdString(wrong);
    if (!wrong.empty()) return {};
    return chain;
}

std::optional<std::vector<calc_unit::TFileChain>> readChainFile(const QString &path, QString &why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return {};
    }
    if (file.size() > maxChainFileBytes) {
        why = QStringLiteral("too large for a chain file");
        return {};
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return {};
    }
    calc_unit::TChainFile chains =
        calc_unit::readChainFile(std::string_view(text.data(), text.size()));
    why = QString::fromStdString(chains.error);
    if (!chains.error.empty()) return {};
    return std::move(chains.chains);
}

QByteArray chainFileText(const calc_unit::TProblem &chain) {
    return "# Quenbry chain: quenbry-solve reads it too\n" +
           QByteArray::fromStdString(calc_unit::writeChainLine(chain)) + '\n';
}

TSaveKind saveKindOf(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == chainSuffix) return TSaveKind::chain;
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
        suffix == QLatin1String("jpeg"))
        return TSaveKind::picture;
    if (suffix == QLatin1String("pdf")) return TSaveKind::pdf;
    if (suffix == QLatin1String("csv")) return TSaveKind::numbers;
    return TSaveKind::unknown;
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
    dialog->setDefaultSuffix(QString::fromLatin1(saveTypes[0].suffix));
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
    box->open();
}

}  // namespace Unit1
