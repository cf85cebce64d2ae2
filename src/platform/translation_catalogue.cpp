/*
 * Keeps one table of translations per language code and looks texts up by their source string;
 * adding a code again replaces its whole table.
 */
#include "platform/translation_catalogue.h"

namespace tolvane {

void TranslationCatalogue::add(std::string_view code, Table table) {
    tables_.insert_or_assign(std::string(code), std::move(table));
}

bool TranslationCatalogue::has(std::string_view code) const {
    return tables_.find(code) != tables_.end();
}

const TranslationCatalogue::Table* TranslationCatalogue::table(std::string_view code) const {
    const auto found = tables_.find(code);
    return found == tables_.end() ? nullptr : &found->second;
}

// Null means either an unknown code or an untranslated text. The result points into the stored
// table.
const std::string* TranslationCatalogue::translate(std::string_view code, std::string_view source) const {
    const Table* entries = table(code);
    if (entries == nullptr) return nullptr;
    const auto found = entries->find(source);
    return found == entries->end() ? nullptr : &found->second;
}

}  // namespace tolvane
