/*
 * Loads Qt's Chinese texts into the running application.
 */
#include "support/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;

bool QtTranslation::installChinese(const QString &folder)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // Until both steps succeed the unique_ptr keeps the translator, so an early return deletes it.
    if (!translator->load(u"qtbase_zh_CN"_s, folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator.release(); // the application object owns it now
    return true;
}
