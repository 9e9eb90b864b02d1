'use strict';
// The host bridge: named messages between JavaScript and the embedding application, requests that
// JavaScript listeners answer, and plug-in loading.

const { op_host_reply, op_host_send, op_zelk_version } = internal.ops;

const version = op_zelk_version();
const listeners = new Map();
const plugins = [];

function checkListener(fn) {
  if (typeof fn !== 'function') {
    const received = fn === null ? 'null' : typeof fn;
    // The host bridge keeps its own short form of this message (no "type" before the typeof text).
    const message = `The "listener" argument must be of type function. Received ${received}`; // allow-arg-type-message
    throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_TYPE', message);
  }
}

function errorText(err) {
  return err instanceof Error ? `${err.name}: ${err.message}` : String(err);
}

const host = {
  on(name, fn) {
    checkListener(fn);
    let list = listeners.get(name);
    if (!list) listeners.set(name, (list = []));
    list.push(fn);
    return host;
  },
  once(name, fn) {
    checkListener(fn);
    const wrapper = (payload) => {
      host.off(name, wrapper);
      return fn(payload);
    };
    return host.on(name, wrapper);
  },
  off(name, fn) {
    const list = listeners.get(name);
    if (!list) return host;
    const i = list.indexOf(fn);
    if (i !== -1) list.splice(i, 1);
    if (list.length === 0) listeners.delete(name);
    return host;
  },
  listenerCount(name) {
    const list = listeners.get(name);
    return list ? list.length : 0;
  },
  send(name, payload) {
    op_host_send(String(name), payload === undefined ? null : payload);
  },
};

function deliver(name, payload) {
  const list = (listeners.get(name) || []).slice();
  for (const fn of list) {
    let result;
    try {
      result = fn(payload);
    } catch (err) {
      internal.uncaught(err, false);
      continue;
    }
    if (result !== null && typeof result === 'object' && typeof result.then === 'function') {
      result.then(undefined, (err) => internal.uncaught(err, true));
    }
  }
}

function hostRequest(name, payload, replyId) {
  const list = (listeners.get(name) || []).slice();
  const values = [];
  for (const fn of list) {
    try {
      values.push(fn(payload));
    } catch (err) {
      op_host_reply(replyId, false, errorText(err));
      return;
    }
  }
  Promise.all(values).then(
    (results) => op_host_reply(replyId, true, results.map((v) => (v === undefined ? null : v))),
    (err) => op_host_reply(replyId, false, errorText(err)),
  );
}

function hostMessage(name, payload, replyId) {
  // Messages between worker threads go to worker_threads.
  if (replyId === undefined && typeof name === 'string' && name.startsWith('zelk:worker')) {
    try {
      internal.require('worker_threads');
      internal.workerMessage(name, payload);
    } catch (err) {
      // A throwing 'message' or 'error' listener (or an 'error' nobody listens to) is uncaught here.
      internal.uncaught(err, false);
    }
    return;
  }
  if (replyId !== undefined) hostRequest(name, payload, replyId);
  else deliver(name, payload);
}

function pluginName(obj, path) {
  if (typeof obj.name === 'string' && obj.name !== '') return obj.name;
  const parts = String(path).split(/[/\\]/);
  const base = parts[parts.length - 1].replace(/\.(js|mjs|cjs)$/, '');
  if (base === 'index' && parts.length > 1) return parts[parts.length - 2];
  return base;
}

async function loadPluginAsync(path) {
  const ns = await import(path);
  const obj = ns.default !== undefined ? ns.default : ns;
  const name = pluginName(obj, path);
  const context = {
    name,
    host,
    on: host.on,
    send: host.send,
    log: (...args) => console.log(`[${name}]`, ...args),
  };
  if (typeof obj.setup === 'function') await obj.setup(context);
  return name;
}

function loadPlugin(path, replyId) {
  loadPluginAsync(path).then(
    (name) => {
      plugins.push({ name, path });
      op_host_reply(replyId, true, name);
    },
    (err) => op_host_reply(replyId, false, `${path}: ${errorText(err)}`),
  );
}

internal.hostMessage = hostMessage;
internal.hostRequest = hostRequest;
internal.loadPlugin = loadPlugin;

module.exports = { version, host, plugins };
