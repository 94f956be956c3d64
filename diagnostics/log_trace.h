// CLogTrace: the optimizer's trace. Lines go to "OptDebug.log" in the application
// folder, each opened, appended and closed on its own under one process-wide lock;
// snapshots of the bound design go to numbered user data files in the folder
// "OptDebug" beside it ("DebugPSSDT<100 * optimisation + step>tmp<001..254>.udf"),
// each recorded in the log with "saved as" and its full path.
//
// A run: construct with the design, DebugCleanup, SetAppName, OnStartup, then
// WriteLine and SaveDebug while the optimizer works. No operation raises anything
// to the caller: 1 is success, 0 failure.
#pragma once

#include "framework/data_file.h"
#include "platform/export.h"
#include "platform/sync.h"

class CUserRecDB;

class QORDATA_API CLogTrace : public CQorDataFile {
 public:
  // Tracing off, no application name. `design` (not owned, may be null when only
  // lines are written) is the design SaveDebug saves.
  explicit CLogTrace(CUserRecDB* design = nullptr);
  CLogTrace(const CLogTrace&) = default;
  CLogTrace& operator=(const CLogTrace&) = default;
  ~CLogTrace() override;

  void SetActive(int active) { m_bActive = active; }
  // Null: 0, name unchanged.
  int SetAppName(const char* name);

  // Closes and deletes the log; 1 only when it was deleted. A bare log name is
  // deleted where lines were written, in the application folder.
  int ResetFile();

  // Appends `line` to the log whether or not tracing is on; a log without a name
  // is "OptDebug.log" in the application folder. Null: 0, nothing written.
  int WriteLine(const char* line);
  // With tracing on, appends the line printf-formatted from `format` and its one
  // argument; with tracing off (or a null format), 0 and nothing written.
  int WriteLine(const char* format, const char* argument);
  int WriteLine(const char* format, int argument);

  // Stores both flags. With `startup`, writes a banner line and "Log Trace for
  // <name> started on <long date and time>" and returns the second write's result;
  // without it, 0 and nothing written.
  int OnStartup(int active, int startup);

  // With tracing off: 1, nothing done. 0, nothing done, when no design is bound,
  // the application folder is unknown, or all 254 snapshot names are taken.
  // Otherwise saves the design (all-or-nothing): for 100 * optimisation + step
  // below 1 into a new "PSSDT$" temporary file in the application folder,
  // unlogged; else into the next free snapshot name, logged only when the snapshot
  // was written. 1 only when the snapshot (and its log line) were written. The
  // design's file name is left as it was, or "Design <unknown>" when it had none;
  // a snapshot is not the user's save, so the design's dirty flag is kept.
  int SaveDebug(int optimisation, int step);

  // Binds the log to "OptDebug.log" in the application folder (its full path),
  // then removes the previous run's files. With a log: deletes the snapshots its
  // "saved as" lines name, then the log; 1. The log is anyone's to edit, so a
  // named path is deleted only when it is a regular file directly inside the
  // snapshot folder (no link followed) with a snapshot name. Without a log: deletes
  // the regular files of the snapshot folder with snapshot names; 1 when any entry
  // has one, else 0. Snapshot names are matched without case. 0 when the
  // application folder is unknown.
  int DebugCleanup();

  // Serialises every line written by any CLogTrace in the process. Constant-
  // initialised, so it exists before any code of the module or its host runs.
  static CCriticalSection m_gCritSection;

 private:
  int AppendLine(const char* line);

  int m_bActive = 0;
  int m_bStartup = 0;
  CString m_strAppName;
  CUserRecDB* m_pDesign;
};
