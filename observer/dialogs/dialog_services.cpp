/*
 * Defines the shared service slots and compact-dialogs flag, with functions restoring their start
 * values.
 */
#include "observer/dialogs/dialog_services.h"

namespace observer {

ObserverDialogServices DialogServices;
int32_t CompactDialogs = 1;

void SetDialogStartValues() { CompactDialogs = 1; }

void ResetDialogServices() { DialogServices = ObserverDialogServices{}; }

}  // namespace observer
