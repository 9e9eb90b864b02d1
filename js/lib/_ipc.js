'use strict';
// The message channel between a parent and a child started with fork() (or spawn() with 'ipc' in stdio):
// a socket pair, the child's end at the descriptor named by NODE_CHANNEL_FD. Messages are JSON lines
// ('json', the default, as Node writes them) or, with serialization 'advanced', values in this runtime's
// structured-clone form, each after its length (4 bytes, big-endian). send()/'message', disconnect()/
// 'disconnect' and connected behave as in Node. Handles (sockets, servers) cannot be sent.

const { op_pipe_read, op_pipe_read_stop, op_pipe_write, op_pipe_close, op_pipe_open_fd, op_env_get, op_env_delete } =
  internal.ops;
const { Buffer } = require('buffer');
const { codeError, invalidArgType } = internal.errors;

function jsonCodec() {
  let text = '';
  let decoder;
  return {
    encode(message) {
      return Buffer.from(`${JSON.stringify(message)}\n`);
    },
    decode(chunk) {
      if (!decoder) decoder = new (require('string_decoder').StringDecoder)('utf8');
      text += decoder.write(chunk);
      const lines = text.split('\n');
      text = lines.pop();
      return lines.map((line) => JSON.parse(line));
    },
    get buffering() {
      return text.length > 0;
    },
  };
}

function advancedCodec() {
  const v8 = require('v8');
  let pending = Buffer.alloc(0);
  return {
    encode(message) {
      const body = v8.serialize(message);
      const size = Buffer.allocUnsafe(4);
      size.writeUInt32BE(body.length);
      return Buffer.concat([size, body]);
    },
    decode(chunk) {
      pending = pending.length ? Buffer.concat([pending, chunk]) : chunk;
      const out = [];
      while (pending.length >= 4) {
        const size = pending.readUInt32BE(0);
        if (pending.length < 4 + size) break;
        out.push(v8.deserialize(pending.subarray(4, 4 + size)));
        pending = pending.subarray(4 + size);
      }
      return out;
    },
    get buffering() {
      return pending.length > 0;
    },
  };
}

function isInternal(message) {
  return message !== null && typeof message === 'object' && typeof message.cmd === 'string' &&
    message.cmd.length > 5 && message.cmd.startsWith('NODE_');
}

// Sets up send/disconnect/connected/channel on target (a ChildProcess, or process in the child). `keepAlive`
// tells whether the channel should be read now: the parent reads all along, the child while it listens for
// 'message' or 'disconnect' (or after channel.ref()), so that a child that does not listen can end.
function setupChannel(target, pipeId, serialization, keepAlive, onClose) {
  const codec = serialization === 'advanced' ? advancedCodec() : jsonCodec();
  let open = true;
  let reading = false;
  let pendingMessages = [];
  let refs = 0;

  const channel = {
    ref() {
      refs++;
      pull();
    },
    unref() {
      if (refs > 0) refs--;
      stopIfIdle();
    },
  };
  target.channel = channel;
  target.connected = true;

  function wanted() {
    return open && (refs > 0 || keepAlive(target));
  }

  function pull() {
    if (reading || !wanted()) return;
    reading = true;
    op_pipe_read(pipeId).then((chunk) => {
      reading = false;
      if (chunk === false) {
        pull();
        return;
      }
      if (chunk === null) {
        ended();
        return;
      }
      let messages;
      try {
        messages = codec.decode(internal.asBuffer(chunk));
      } catch (err) {
        process.nextTick(() => target.emit('error', err));
        messages = [];
      }
      for (const message of messages) handleMessage(message);
      pull();
    }, () => {
      reading = false;
      ended();
    });
  }

  function stopIfIdle() {
    if (reading && !wanted()) op_pipe_read_stop(pipeId);
  }

  function handleMessage(message) {
    if (target.channel !== channel) return;
    const internalMessage = isInternal(message);
    process.nextTick(() => {
      if (internalMessage) target.emit('internalMessage', message);
      else if (target.listenerCount('message') > 0) target.emit('message', message);
      else pendingMessages.push(message);
    });
  }

  function closeChannel() {
    if (!open) return;
    open = false;
    op_pipe_close(pipeId);
    if (onClose) onClose();
  }

  // The other side went away (end of the socket): the channel disconnects.
  function ended() {
    if (!open) return;
    if (target.connected) target.disconnect();
    else closeChannel();
  }

  target.on('newListener', (event) => {
    if (event !== 'message' && event !== 'disconnect') return;
    process.nextTick(() => {
      pull();
      if (target.channel !== channel || target.listenerCount('message') === 0 || pendingMessages.length === 0) return;
      const messages = pendingMessages;
      pendingMessages = [];
      for (const m of messages) target.emit('message', m);
    });
  });
  target.on('removeListener', (event) => {
    if (event === 'message' || event === 'disconnect') process.nextTick(stopIfIdle);
  });

  target.send = function send(message, handle, options, callback) {
    if (typeof handle === 'function') {
      callback = handle;
      handle = undefined;
      options = undefined;
    } else if (typeof options === 'function') {
      callback = options;
      options = undefined;
    } else if (options !== undefined) {
      internal.errors.validateObject(options, 'options');
    }
    if (!this.connected) {
      const ex = codeError(Error, 'ERR_IPC_CHANNEL_CLOSED', 'Channel closed');
      if (typeof callback === 'function') process.nextTick(callback, ex);
      else process.nextTick(() => this.emit('error', ex));
      return false;
    }
    if (message === undefined) {
      throw codeError(TypeError, 'ERR_MISSING_ARGS', 'The "message" argument must be specified');
    }
    if (typeof message !== 'string' && typeof message !== 'object' && typeof message !== 'number' &&
        typeof message !== 'boolean') {
      throw invalidArgType('message', 'one of type string, object, number, or boolean', message);
    }
    if (handle !== undefined && handle !== null) {
      throw codeError(TypeError, 'ERR_INVALID_HANDLE_TYPE', 'This handle type cannot be sent');
    }
    const bytes = codec.encode(message);
    op_pipe_write(pipeId, bytes).then(() => {
      if (typeof callback === 'function') callback(null);
    }, (err) => {
      const ex = new Error(`write ${err.code}`);
      Object.assign(ex, { errno: err.errno > 0 ? -err.errno : err.errno, code: err.code, syscall: 'write' });
      if (options && options.swallowErrors) return;
      if (typeof callback === 'function') callback(ex);
      else this.emit('error', ex);
    });
    return true;
  };

  target.disconnect = function disconnect() {
    if (!this.connected) {
      this.emit('error', codeError(Error, 'ERR_IPC_DISCONNECTED', 'IPC channel is already disconnected'));
      return;
    }
    this.connected = false;
    this.channel = null;
    // 'disconnect' comes before the child's 'close' (which waits for the channel to close).
    const finish = () => {
      target.emit('disconnect');
      closeChannel();
    };
    process.nextTick(finish);
  };

  pull();
  return channel;
}

// In a child started with an IPC channel: process.send and the rest, once, from NODE_CHANNEL_FD (which is
// removed from the environment so that the child's own children do not inherit it).
function setupChildChannel() {
  const fd = Number.parseInt(op_env_get('NODE_CHANNEL_FD'), 10);
  const serialization = op_env_get('NODE_CHANNEL_SERIALIZATION_MODE') || 'json';
  op_env_delete('NODE_CHANNEL_FD');
  op_env_delete('NODE_CHANNEL_SERIALIZATION_MODE');
  if (!(fd >= 0)) return;
  const pipeId = op_pipe_open_fd(fd);
  if (pipeId === null || pipeId === undefined) return;
  const listening = (target) => target.listenerCount('message') > 0 || target.listenerCount('disconnect') > 0;
  setupChannel(process, pipeId, serialization, listening);
}

module.exports = { setupChannel, setupChildChannel };
