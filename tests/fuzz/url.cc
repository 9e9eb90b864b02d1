// Fuzz target: the URL parser as scripts reach it, through the engine: new URL(input, base), the
// serialisations and the search parameters. The input is "input\nbase" (base optional); bytes that are
// not UTF-8 arrive as replacement characters, as they would from any text source.
#include <cstdint>
#include <string>

#include "zelk/runtime.h"

namespace {

std::string current;

zelk::Runtime* runtime() {
  static zelk::Runtime* rt = [] {
    zelk::Extension ext("fuzz");
    ext.add_op("op_fuzz_input", [](zelk::OpState&, zelk::OpArgs) -> zelk::OpResult {
      return zelk::OpValue(zelk::Bytes(current.begin(), current.end()));
    });
    ext.add_startup_script("zelk:fuzz", R"(
      const decoder = new TextDecoder();
      globalThis.fuzzOne = () => {
        const text = decoder.decode(internal.ops.op_fuzz_input());
        const nl = text.indexOf('\n');
        const input = nl === -1 ? text : text.slice(0, nl);
        const base = nl === -1 ? undefined : text.slice(nl + 1);
        let u;
        try {
          u = new URL(input, base);
        } catch {
          return;
        }
        const parts = [u.href, u.origin, u.protocol, u.username, u.password, u.host, u.hostname, u.port,
          u.pathname, u.search, u.hash, u.searchParams.toString(), String(URL.canParse(input, base))];
        const again = new URL(u.href);
        if (again.href !== u.href) throw new Error('href does not read back: ' + u.href + ' ' + again.href);
        u.searchParams.append(input, base || '');
        u.pathname = input;
        u.hash = input;
        return parts.length;
      };
    )");
    zelk::RuntimeOptions options;
    options.extensions.push_back(std::move(ext));
    auto created = zelk::Runtime::create(std::move(options));
    if (!created) __builtin_trap();
    return new zelk::Runtime(std::move(*created));
  }();
  return rt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  current.assign(reinterpret_cast<const char*>(data), size);
  auto r = runtime()->eval_script("fuzzOne()");
  if (!r) __builtin_trap();  // only the reading-back check throws
  return 0;
}
