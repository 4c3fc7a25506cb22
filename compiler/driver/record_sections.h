// Readers of the sections that are fixed lists of values, one per line:
// [FTP], [NTP], [RS232] and [MailConf]. Filler lines are passed over, every
// other line is the next entry, whole; a present section with the wrong
// number of entries ends the run. Each returns 1.
#pragma once

int ReadSectionFtp();
int ReadSectionNtp();
int ReadSectionRs232();
int ReadSectionMailConf();
