// The host's export of many instruments, with its progress and its stop request.
#include "PyInterface_Cpp/MarketData/Exports.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"
#include "PyInterface_Cpp/MarketData/TextExport.h"
#include "Simulation/Immortal.h"
#include "Simulation/Print.h"

namespace {

std::atomic<int> ExportTotal = 0;    ///< instruments of the running or last export
std::atomic<int> ExportCurrent = 0;  ///< those of them that are finished
std::atomic<bool> bStopExport = false;

/// Exports run one at a time, so that the progress and the stop request are those of the one that runs.
CImmortal<std::mutex> ExportMutex;

/// A stop request belongs to the export that runs, however that export ends, so none that waits behind it
/// sees it.
struct CStopRequestScope {
  CStopRequestScope() = default;
  CStopRequestScope(const CStopRequestScope&) = delete;
  CStopRequestScope& operator=(const CStopRequestScope&) = delete;
  ~CStopRequestScope() { bStopExport = false; }
};

bool IsList(PyObject* Object) { return Object && PyList_Check(Object); }

std::vector<long> ReadCodes(const py_list& List) {
  std::vector<long> Codes;
  for (int i = 0; i < List.size(); ++i) {
    CHECK_ARG(List[i].isint(), "PyInt_Check(AttrObj)");
    Codes.push_back(PyInt_AS_LONG(List[i].get()));
  }
  return Codes;
}

/// Writes one instrument into `OneFile`, or without that into a file of its own in `Folder`.
void ExportInstrument(const py_tuple& BarTuple, const CExportFormat& Format,
                      std::optional<CExportFile>& OneFile, const char* Folder) {
  CHECK_ARG(BarTuple.size() == 4, "BarTuple.size()==4");
  const CExportNames Names{BarTuple[0].tostr(), BarTuple[1].tostr(), BarTuple[2].tostr()};
  const std::string DataPath = BarTuple[3].tostr();

  const py_gil_release Release;
  std::optional<CExportFile> OwnFile;
  CExportFile& File = OneFile ? *OneFile : OwnFile.emplace(CExportFile::ForSymbol(Folder, Names.Symbol));
  std::vector<CBar> Bars;
  GetAllEODBars(DataPath.c_str(), Bars);
  File.Write(Bars, Names, Format);
  if (OwnFile) OwnFile->Close();
}

}  // namespace

void ExportTextData(const char* Path, PyObject* NamePaths, PyObject* DataFormat, const char* Sep,
                    PyObject* DateFormat, const char* DateSep, int bOneFile) {
  PyEntry([&] {
    CHECK_ARG(Path);
    CHECK_ARG(Sep && DateSep);
    PrintLine("Exporting to ", Path);
    std::unique_lock Running(*ExportMutex, std::defer_lock);
    {
      // The running export needs the interpreter lock between its instruments.
      const py_gil_release Waiting;
      Running.lock();
    }
    CHECK_ARG(IsList(NamePaths) && IsList(DataFormat) && IsList(DateFormat),
              "PyList_Check(NamePaths) && PyList_Check(DataFormat) && PyList_Check(DateFormat)");
    const CExportFormat Format{ReadCodes(py_list(DataFormat)), *Sep, ReadCodes(py_list(DateFormat)),
                               *DateSep};
    // A copy, since other threads may change the list meanwhile.
    const py_tuple Entries(PyList_AsTuple(NamePaths), true);
    std::optional<CExportFile> OneFile;
    if (bOneFile) OneFile.emplace(Path);

    // In this order, a watcher never sees the last export's count against this one's total.
    ExportCurrent = 0;
    ExportTotal = Entries.size();
    const CStopRequestScope StopRequest;
    for (int i = 0; i < Entries.size() && !bStopExport; ++i) {
      ExportCurrent = i;
      ExportInstrument(py_tuple(Entries[i].get()), Format, OneFile, Path);
    }
    if (OneFile) OneFile->Close();
    ExportCurrent = ExportTotal.load();
  });
}

float GetExportAdvance() {
  const int Total = ExportTotal;
  return Total == 0 ? 0 : static_cast<float>(ExportCurrent) * 100 / static_cast<float>(Total);
}

void ClearExportAdvance() { ExportTotal = 0; }

void StopExport() { bStopExport = true; }
