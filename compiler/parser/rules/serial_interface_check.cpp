// readrs232 and sendrs232 need the controller's serial port, which the
// FT1.2 bus interface occupies unless the bus is reached over IP.
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"
#include "parser/rules/call_families.h"

void CheckSerialInterface() {
  if (gSettings.interface.empty() || gSettings.interface == "GM") {
    ApplicationError(kExitRs232Occupied,
                     gCatalog.TranslateTypes("Die RS232-Schnittstelle des Kelboxs wird von der FT1.2 Schnittstelle "
                                             "bereits belegt. \xC4ndern Sie bitte Ihre Konfiguration."));
  }
}
