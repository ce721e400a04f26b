#include "app/report.h"

#include "app/keywords.h"
#include "sys/json.h"

namespace app {

std::string jsonReport(facts::Context& context) {
  // cpuUsage's first reading before anything else: the report waits for the rest of its 100 ms only where the
  // programs and the other facts took less.
  context.startCpuSample();
  // Every program is asked once for the report: together, so it waits for the slowest alone.
  context.runProgramsTogether();
  sys::JsonWriter w;
  w.beginObject();
  for (const Keyword& k : keywords()) {
    w.key(k.name);
    k.json(context, w);
  }
  w.endObject();
  return w.take() + "\n";
}

}  // namespace app
