// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/links.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QUrl>

#include "generated/quenbry_config.h"

namespace Unit1 {

// The bundled pages: an installed program opens its installed copy, which the compiled-in
// build-tree address cannot know, since the prefix is chosen at install.
QString siteUrl() {
    if (quenbry_config::siteBundled) {
        const QDir installed(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                             QLatin1StringView(quenbry_config::pagesFromProgram));
        if (installed.exists(QStringLiteral("math/staticshelp.html")))
            return QUrl::fromLocalFile(installed.canonicalPath() + QLatin1Char('/')).toString();
    }
    return QString::fromUtf8(quenbry_config::siteUrl);
}

// Without a desktop opener (or a browser) nothing would happen on screen at all: the user is
// told, and given the address to open by hand.
void openPage(QWidget *owner, const char *page) {
    const QString address = siteUrl() + QString::fromLatin1(page);
    if (QDesktopServices::openUrl(QUrl(address))) return;
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Page not opened"),
                                QStringLiteral("No browser could be started for this page:"),
                                QMessageBox::Close, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(address);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton *copy = box->addButton(QStringLiteral("Copy address"), QMessageBox::ActionRole);
    // The box would close on any button; copying leaves it open.
    copy->disconnect();
    QObject::connect(copy, &QPushButton::clicked, box,
                     [address] { QGuiApplication::clipboard()->setText(address); });
    box->open();
}

}  // namespace Unit1
