// The usage text.
#include "kelnet.h"

#include <cstdio>

namespace NKelnet {

namespace {

// Group headings at the line start, descriptions indented by four blanks,
// command lines by eight.
const char* const kUsageLines[] = {
  "Netzwerk:",
  "    IP-Adresse per Broadcast abfragen:",
  "        kelnet -p [Portnummer von kelnet (optional)]",
  "    Netzwerkeinstellungen per Broadcast uebertragen:",
  "        kelnet -n [IP-Adresse] [Netzmaske] [Gateway] [Portnummer von kelnet (optional)] oder",
  "        kelnet -n dhcp [Portnummer von kelnet (optional)]",
  "    Netzwerkeinstellungen per Broadcast zuruecksetzen:",
  "        kelnet -r [Portnummer von kelnet (optional)]",
  "    DNS-Server einstellen:",
  "        kelnet -d [IP-Adresse des DNS-Servers] [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "    DNS-Server pruefen (kann bis zu 10s dauern):",
  "        kelnet -f [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "Zeitzone:",
  "    Zeitzone auslesen:",
  "        kelnet -z0 [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Zeitzone einstellen:",
  "        kelnet -s0 [Zeitzone] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Datum und Uhrzeit auslesen:",
  "        kelnet -z1 [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Datum und Uhrzeit einstellen:",
  "        kelnet -s1 [YYYY:MM:DD] [hh:mm:ss] [Sommerzeit: 1 | 0 | -1] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    NTP-Status auslesen:",
  "        kelnet -z4 [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    NTP-Peers vorgeben:",
  "        kelnet -s4 [IP-Adresse Peer 1] [IP-Adresse Peer 2 (optional)] ... [IP-Adresse Peer 10 (optional)] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Zeitsynchronisierung abbrechen:",
  "        kelnet -X [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Objekte:",
  "    Zustandsspeicher eines Objekts abfragen:",
  "        kelnet -q [Objektindex] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Zustandsspeicher eines Objekts setzen:",
  "        kelnet -v [Objektindex] [Nutzdaten in ASCII-Hexadezimal-Format aabb... | float16:Nutzdaten als Fliesskommazahl | float32:Nutzdaten als Fliesskommazahl] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "EIB-Telegramme:",
  "    EIB-Telegramm(e) aus einer Datei abrufen:",
  "        kelnet -T [Datei]",
  "    EIB-Telegramm(e) aus dem Langzeitpuffer abrufen:",
  "        kelnet -g [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Alle EIB-Telegramme im Langzeitpuffer loeschen:",
  "        kelnet -l [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Anzahl der EIB-Telegramm(e) im Langzeitpuffer abrufen:",
  "        kelnet -b [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    EIB-Telegramm(e) aus dem Kurzzeitpuffer abrufen:",
  "        kelnet -t [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Leseanforderung an Gruppenadresse eines Objekts erstellen:",
  "        kelnet -j [Objektindex] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Schreibanforderung an Gruppenadresse eines Objekts erstellen:",
  "        kelnet -o [Objektindex] [Nutzdaten in ASCII-Hexadezimal-Format aabb... | float16:Nutzdaten als Fliesskommazahl] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Szenen:",
  "    Gespeicherte Szenen loeschen:",
  "        kelnet -a [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Hardware:",
  "    Geraet neu starten:",
  "        kelnet -h [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Zustand der EIBnet/IP-Anbindung auslesen:",
  "        kelnet -z2 [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    EIBnet/IP-Anbindung trennen oder aufbauen:",
  "        kelnet -s2 [trennen: 0 / aufbauen: 1] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Firmware:",
  "    Firmwareversion, Seriennummer, Netzwerkeinstellungen und Patches abrufen:",
  "        kelnet -i [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Firmware aktualisieren:",
  "        kelnet -u [Firmware] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Patch uebertragen:",
  "        kelnet -y [Patch] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Fehlerspeicher:",
  "    Fehlerspeicher des Kelboxs auslesen:",
  "        kelnet -e [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Fehlerspeicher des Kelboxs als Text auslesen:",
  "        kelnet -E [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Programm:",
  "    Programm uebertragen:",
  "        kelnet -c [Programm] [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Programm beenden (wird automatisch neu gestartet):",
  "        kelnet -k [IP-Adresse] [Portnummer von kelnet (optional)]",
  "    Status der Programmausfuehrung abfragen:",
  "        kelnet -S [IP-Adresse] [Portnummer von kelnet (optional)]",
  "Schnittstelle:",
  "    EIBnet/IP-Schnittstellen suchen:",
  "        kelnet -z3 [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "Dateien:",
  "    Benutzerdefinierte Datei lesen:",
  "        kelnet -R [Dateiname (lokal)] [Dateiname (Kelbox)] [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "    Benutzerdefinierte Datei schreiben:",
  "        kelnet -W [Dateiname (lokal)] [Dateiname (Kelbox)] [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "VPN:",
  "    Zertifikat abfragen:",
  "        kelnet -A [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "    Zertifikat erstellen:",
  "        kelnet -C [IP-Adresse des Kelboxs] [Portnummer von kelnet (optional)]",
  "    Arbeitsverzeichnis anpassen",
  "        kelnet -D [Pfad] ... [weitere Optionen] ",
};

}  // namespace

// Prints the version heading and the whole usage table, then ends the run. Showing the usage
// counts as a failure, so the status file gets eTransferError rather than eTransferOk.
void PrintUsage(SRunState& state) {
  // The socket is closed before anything is printed. WriteStatusFile ends the run, as the
  // [[noreturn]] helpers of the command files show by ending with it, so no later step could close
  // the socket.
  CloseSocket(state);
  std::printf("kelnet %s\n", kVersionText);
  std::printf("============\n\n");
  // Each entry is printed in table order with only a newline added, since the indentation is
  // already in the strings. The range-for takes the array's length from its type, so a line added
  // to kUsageLines is printed without any count to update.
  for (const char* line : kUsageLines) std::printf("%s\n", line);
  // Nothing after this call runs: the status file records eTransferError and the run ends.
  WriteStatusFile(state, eTransferError);
}

}  // namespace NKelnet
