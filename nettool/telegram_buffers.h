// Bus telegram records as the Kelbox records them and as -T reads them.
#pragma once

#include <cstdint>

namespace NKelnet {

// Time stamp (4 bytes), the telegram (23 bytes), direction (0 incoming).
constexpr int kTelegramRecordSize = 28;

// Prints one record as "{Eingehendes|Ausgehendes EIB-Telegramm: .. {time}}".
void PrintTelegramRecord(const uint8_t* record);

}  // namespace NKelnet
