// The story's own page-turn and chapter number labels, each written in its own language.

#include "story/comic_catalog.h"

namespace tolvane {

// LabelTable has a fixed length of ten, so adding a language means raising it in the header.
const ComicCatalog::LabelTable ComicCatalog::CONTINUE = {{
    {"zh_CN", "继续"},
    {"zh_TW", "繼續"},
    {"en", "Continue"},
    {"ja", "続ける"},
    {"ko", "계속"},
    {"es", "Continuar"},
    {"pt", "Continuar"},
    {"fr", "Continuer"},
    {"de", "Weiter"},
    {"ru", "Продолжить"},
}};

// Each pattern needs its %d, which chapter_number fills: 7 gives "Stage 7".
const ComicCatalog::LabelTable ComicCatalog::STAGE_LABEL = {{
    {"zh_CN", "第 %d 关"},
    {"zh_TW", "第 %d 關"},
    {"en", "Stage %d"},
    {"ja", "ステージ %d"},
    {"ko", "스테이지 %d"},
    {"es", "Fase %d"},
    {"pt", "Fase %d"},
    {"fr", "Niveau %d"},
    {"de", "Stufe %d"},
    {"ru", "Этап %d"},
}};

// Codes must match exactly. English is remembered in passing, wherever its row stands; a table
// without it yields an empty label.
std::string_view ComicCatalog::label_for(const LabelTable& table, std::string_view language) {
    std::string_view english;
    for (const auto& [code, label] : table) {
        if (code == language) return label;
        if (code == "en") english = label;
    }
    return english;
}

}  // namespace tolvane
