#pragma once

class QCoreApplication;

namespace tdx {

// Qt's own Korean texts (dialog buttons "확인"/"취소", the context menus of text fields), so the
// standard parts of the windows read like the rest of the desktop. False when they are missing.
bool installKoreanTranslations(QCoreApplication &app);

} // namespace tdx
