/*
 * Keeps the registered body-table pointer, binds it on demand, and looks up translated body names.
 */
#include "observer/sky/body_access.h"

#include "foundation/common/seam.h"
#include "foundation/text/string_table.h"
#include "foundation/text/translation.h"

namespace observer {

const BodyTableAccess* RegisteredBodyTable = nullptr;

const BodyTableAccess* SetBodyTableAccess(const BodyTableAccess* table) {
    const BodyTableAccess* previous = RegisteredBodyTable;
    RegisteredBodyTable = table;
    return previous;
}

const BodyTableAccess& BoundBodyTable() {
    return foundation::BoundSeam(RegisteredBodyTable, "BodyTableAccess");
}

std::string BodyName(int32_t i) {
    // Indices outside 0 to 186 give an empty name without reading the string table.
    if (i < 0 || i >= kBodyCount) return {};
    return foundation::TranslateUtf8(foundation::GetTableString(BodyNameKeyBase + i));
}

}  // namespace observer
