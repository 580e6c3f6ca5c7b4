#include "observer/sky/body_access.h"

namespace observer {

const BodyTableAccess* RegisteredBodyTable = nullptr;

const BodyTableAccess* SetBodyTableAccess(const BodyTableAccess* table) {
    const BodyTableAccess* previous = RegisteredBodyTable;
    RegisteredBodyTable = table;
    return previous;
}

}  // namespace observer
