// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

// The program's pages, opened in the user's browser.
namespace Unit1 {

/// The address the pages lie under, ending in '/': the installed copy beside the program when
/// there is one, else the address the build was configured with.
QString siteUrl();
/// Opens page (a path under siteUrl) in the browser; where none can be started, a box over owner
/// says so and offers the address to copy.
void openPage(QWidget *owner, const char *page);

}  // namespace Unit1
