#pragma once

// The work package of the current work: its download with Wget, the renaming
// of a finished download, the unpacking and content check, and the
// catalogue load that fills the record of the current work from it.
//
// Threads: the page's requests about the package ("getexam", "isresource")
// run on this service's worker, one after the other, and answer when they
// are done; they may overlap the page's other requests. Every piece of work
// on the package files takes this service's lock, so that a check never
// overlaps a download's renaming or the catalogue load's unpacking, whatever
// thread it runs on.

#include "client/record/WorkRecord.h"
#include "foundation/task/SerialWorker.h"
#include "platform/text/CString.h"

#include <json/value.h>

#include <mutex>

class PageReplies;
struct sWorkPackage;

class PackageService {
 public:
  // `replies` (the page host) must outlive the service.
  explicit PackageService(const PageReplies& replies);
  // Waits for the request that runs and drops the ones that wait.
  ~PackageService();
  PackageService(const PackageService&) = delete;
  PackageService& operator=(const PackageService&) = delete;

  // "getexam": on the worker, asks for the student's works, starts the
  // download of the package they name (Download) and answers the page
  // function `callBack` with the works. Any thread.
  void AnswerGetExam(const CString& callBack);
  // "isresource": on the worker, checks the package named by the student's
  // works (CheckResource) and answers the page function `callBack` with
  // the result. Any thread.
  void AnswerIsResource(const CString& callBack);

  // Starts or finishes the download of the work package named by the last
  // path part of `url` into `folder`: reports a present package once (when
  // it matches `md5` and is an acceptable archive; a refused one is deleted
  // and downloaded again), gives a finished download file the package's
  // name, or starts Wget - unless one already downloads this package - and
  // returns once it runs. Waits for the lock and a worker task of its own;
  // called on worker threads (the main window's works load, the page's
  // requests).
  void Download(const CString& url, const CString& folder, const CString& md5);

  // The catalogue load ("getcatalogue"): fills `record` from the student's
  // `works`, makes the package ready (unpacked and checked) and reads the
  // work's data and the student's progress from it, reporting the outcome
  // to the catalogue load's page function. Waits for the lock; on the page
  // host's step worker.
  void LoadCatalogue(WorkRecord& record, const Json::Value& works);

 private:
  // "isDownload" states reported to the invigilator machine.
  static constexpr int kPackageReady = 301;
  static constexpr int kPackageMissing = 302;

  // The "isresource" reply: whether the package is unpacked and checked,
  // and why not. Takes the lock.
  CString CheckResource();
  // Whether the package is ready for `packageId`'s version; renames a
  // finished download otherwise. Under the lock.
  bool CheckContent(const CString& downloadUrl, const CString& cId, const CString& packageId, const CString& versionId,
                    const CString& parentVersionId, const CString& md5);
  // Finds or unpacks the package of `record` into `package`, reporting a
  // failure to the catalogue load's page function. Under the lock.
  bool StartExamPackage(sWorkPackage& package, const WorkRecord& record, const CString& md5);

  const PageReplies& m_replies;
  std::mutex m_lock;      // held by every piece of work on the package files
  SerialWorker m_worker;  // last: stopped before the lock goes
};
