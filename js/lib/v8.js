'use strict';
// v8: heap statistics from the engine's own accounting, value serialization with the engine's serializer
// (a format of its own: bytes written by Node cannot be read here, nor the reverse), and the engine-specific
// features that cannot be built on this engine, which throw ERR_NOT_SUPPORTED naming themselves.

const { Buffer } = require('buffer');

function notSupported(feature) {
  return internal.errors.codeError(Error, 'ERR_NOT_SUPPORTED', `${feature} is not supported by Zelk`);
}

function getHeapStatistics() {
  const heap = internal.heapStats();
  const limit = heap.limit > 0 ? heap.limit : 4345298944;
  return {
    total_heap_size: heap.total,
    total_heap_size_executable: heap.code,
    total_physical_size: heap.total,
    total_available_size: Math.max(0, limit - heap.used),
    used_heap_size: heap.used,
    heap_size_limit: limit,
    malloced_memory: heap.total,
    peak_malloced_memory: heap.total,
    does_zap_garbage: 0,
    number_of_native_contexts: 1,
    number_of_detached_contexts: 0,
    total_global_handles_size: 0,
    used_global_handles_size: 0,
    external_memory: heap.external,
  };
}

function getHeapSpaceStatistics() {
  const heap = internal.heapStats();
  return [{
    space_name: 'heap',
    space_size: heap.total,
    space_used_size: heap.used,
    space_available_size: Math.max(0, heap.total - heap.used),
    physical_space_size: heap.total,
  }];
}

function getHeapCodeStatistics() {
  const heap = internal.heapStats();
  return { code_and_metadata_size: heap.code, bytecode_and_metadata_size: heap.code, external_script_source_size: 0,
    cpu_profiler_metadata_size: 0 };
}

function serialize(value) {
  let bytes;
  try {
    bytes = internal.serialize(value);
  } catch (err) {
    if (!(err instanceof TypeError)) throw err;
    let shown;
    try {
      shown = String(value);
    } catch {
      shown = Object.prototype.toString.call(value);
    }
    throw new Error(`${shown} could not be cloned.`);
  }
  return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

function deserialize(buffer) {
  if (!ArrayBuffer.isView(buffer)) {
    throw internal.errors.invalidArgType('buffer', 'an instance of Buffer, TypedArray, or DataView', buffer);
  }
  const bytes = new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  const value = internal.deserialize(bytes);
  if (value === null && (bytes.length < 4 || bytes[0] !== 0x5a || bytes[1] !== 0x56 || bytes[2] !== 0x53)) {
    throw notSupported('Deserializing data that v8.serialize() of another runtime wrote');
  }
  return value;
}

class Serializer {
  constructor() {
    throw notSupported('v8.Serializer');
  }
}

class Deserializer {
  constructor() {
    throw notSupported('v8.Deserializer');
  }
}

function unsupported(name) {
  return function () {
    throw notSupported(`v8.${name}()`);
  };
}

module.exports = {
  cachedDataVersionTag: () => 1620557408,
  getHeapSnapshot: unsupported('getHeapSnapshot'),
  getHeapStatistics,
  getHeapSpaceStatistics,
  getHeapCodeStatistics,
  setFlagsFromString(flags) {
    internal.errors.validateString(flags, 'flags');
  },
  Serializer,
  Deserializer,
  DefaultSerializer: Serializer,
  DefaultDeserializer: Deserializer,
  deserialize,
  takeCoverage: unsupported('takeCoverage'),
  stopCoverage: unsupported('stopCoverage'),
  serialize,
  writeHeapSnapshot: unsupported('writeHeapSnapshot'),
  setHeapSnapshotNearHeapLimit: unsupported('setHeapSnapshotNearHeapLimit'),
  promiseHooks: {
    onInit: unsupported('promiseHooks.onInit'),
    onSettled: unsupported('promiseHooks.onSettled'),
    onBefore: unsupported('promiseHooks.onBefore'),
    onAfter: unsupported('promiseHooks.onAfter'),
    createHook: unsupported('promiseHooks.createHook'),
  },
  startupSnapshot: {
    addSerializeCallback: unsupported('startupSnapshot.addSerializeCallback'),
    addDeserializeCallback: unsupported('startupSnapshot.addDeserializeCallback'),
    setDeserializeMainFunction: unsupported('startupSnapshot.setDeserializeMainFunction'),
    isBuildingSnapshot: () => false,
  },
};
