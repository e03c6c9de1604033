#pragma once

#include <QLibraryInfo>
#include <QString>

// Qt's own texts (the menus of text boxes, the buttons of standard dialogs) in Chinese, like the
// rest of both programs.
namespace QtTranslation {

// Loads qtbase_zh_CN.qm from `folder` into the running application; false, and Qt's texts stay
// English, when it is not there.
bool installChinese(const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace QtTranslation
