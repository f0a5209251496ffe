// logbook's commands on a logbook on a server (store/logbook_server.h):
// the same outputs as on a logbook file of the same listings.
//
// add: one transaction under the station's lock; each listing's hits go
// by COPY into a temporary table and from there into the hits, the server
// keeping those its unique key lets in.  list, news: one snapshot; news
// takes the channels grouped by the server, by frequency and night.
// forget: one transaction under the locks of the stations it changes.
#ifndef LOGBOOK_SERVER_RUN_H_
#define LOGBOOK_SERVER_RUN_H_

#include "logbook/options.h"
#include "logbook/run.h"

namespace logbook {

void AddOnServer(const Options& options, RunOutput& output);
// merge: the other logbook (a file) read in one snapshot, into one
// transaction under the locks of its stations; the n-th hit of a kind of
// the other's is new when the server holds fewer than n, as for add.
void MergeOnServer(const Options& options, RunOutput& output);
void ListOnServer(const Options& options, RunOutput& output);
void ForgetOnServer(const Options& options, RunOutput& output);
// `exclusions`: of --exclude, read.
void NewsOnServer(const Options& options, bool utf8,
                  const std::vector<std::string>& exclusions,
                  RunOutput& output);

}  // namespace logbook

#endif  // LOGBOOK_SERVER_RUN_H_
