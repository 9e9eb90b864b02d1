#!/usr/bin/env python3
"""The C interface from Python through ctypes: JSON in and out, a listener answering requests, messages back
to Python, errors with their status and text, a per-entry time-out, and a handle used from another thread
and after the runtime is gone.

    ctypes_test.py path/to/libzelk.so
"""
import ctypes
import json
import sys
import threading
import unittest

lib = ctypes.CDLL(sys.argv.pop(1))
c_char_pp = ctypes.POINTER(ctypes.c_char_p)
MESSAGE_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p)
sigs = {
    'zelk_version': (ctypes.c_char_p, []),
    'zelk_status_name': (ctypes.c_char_p, [ctypes.c_int]),
    'zelk_free': (None, [ctypes.c_void_p]),
    'zelk_options_new': (ctypes.c_void_p, []),
    'zelk_options_free': (None, [ctypes.c_void_p]),
    'zelk_options_set_timeout_ms': (None, [ctypes.c_void_p, ctypes.c_uint64]),
    'zelk_options_set_memory_limit': (None, [ctypes.c_void_p, ctypes.c_size_t]),
    'zelk_options_add_arg': (None, [ctypes.c_void_p, ctypes.c_char_p]),
    'zelk_runtime_new': (ctypes.c_int, [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p), ctypes.c_void_p]),
    'zelk_runtime_free': (None, [ctypes.c_void_p]),
    'zelk_runtime_on_message': (None, [ctypes.c_void_p, MESSAGE_FN, ctypes.c_void_p]),
    'zelk_eval_script': (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_void_p]),
    'zelk_request': (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p,
                                    ctypes.c_void_p]),
    'zelk_send': (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]),
    'zelk_run_event_loop': (ctypes.c_int, [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int32), ctypes.c_void_p]),
    'zelk_exit_code': (ctypes.c_int32, [ctypes.c_void_p]),
    'zelk_runtime_handle': (ctypes.c_void_p, [ctypes.c_void_p]),
    'zelk_handle_free': (None, [ctypes.c_void_p]),
    'zelk_handle_send': (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]),
    'zelk_handle_add_keep_alive': (None, [ctypes.c_void_p]),
    'zelk_handle_release_keep_alive': (None, [ctypes.c_void_p]),
    'zelk_handle_terminate': (None, [ctypes.c_void_p]),
}
for name, (res, args) in sigs.items():
    fn = getattr(lib, name)
    fn.restype, fn.argtypes = res, args

OK, ERROR, EXITED, FAILED, INVALID_ARGUMENT, CLOSED = 0, 1, 2, 4, 5, 6


class ZelkError(Exception):
    def __init__(self, status, message):
        super().__init__(f'{lib.zelk_status_name(status).decode()}: {message}')
        self.status, self.message = status, message


def take(p):
    """The text of a string zelk handed out, freed."""
    if not p.value:
        return None
    text = ctypes.string_at(p.value).decode()
    lib.zelk_free(p)
    return text


class Runtime:
    def __init__(self, timeout_ms=0, memory_limit=0, args=()):
        options = lib.zelk_options_new()
        lib.zelk_options_set_timeout_ms(options, timeout_ms)
        lib.zelk_options_set_memory_limit(options, memory_limit)
        for a in args:
            lib.zelk_options_add_arg(options, a.encode())
        self.rt = ctypes.c_void_p()
        self.messages = []
        self.call(lambda err: lib.zelk_runtime_new(options, ctypes.byref(self.rt), err))
        lib.zelk_options_free(options)
        # Kept referenced: the runtime calls it for as long as it lives.
        self.listener = MESSAGE_FN(lambda _, name, payload: self.messages.append((name.decode(),
                                                                                   json.loads(payload))))
        lib.zelk_runtime_on_message(self.rt, self.listener, None)

    def call(self, fn):
        err = ctypes.c_void_p()
        status = fn(ctypes.byref(err))
        if status != OK:
            raise ZelkError(status, take(err))

    def eval(self, source):
        out = ctypes.c_void_p()
        self.call(lambda err: lib.zelk_eval_script(self.rt, source.encode(), ctypes.byref(out), err))
        return json.loads(take(out))

    def request(self, name, payload):
        out = ctypes.c_void_p()
        self.call(lambda err: lib.zelk_request(self.rt, name.encode(), json.dumps(payload).encode(),
                                               ctypes.byref(out), err))
        return json.loads(take(out))

    def run(self):
        code = ctypes.c_int32(-1)
        self.call(lambda err: lib.zelk_run_event_loop(self.rt, ctypes.byref(code), err))
        return code.value

    def free(self):
        lib.zelk_runtime_free(self.rt)


class CInterface(unittest.TestCase):
    def test_json_in_and_out(self):
        rt = Runtime(args=['a', 'é'])
        try:
            self.assertEqual(lib.zelk_version().decode().count('.'), 2)
            self.assertEqual(rt.eval('({ argv: process.argv.slice(1), n: 6 * 7, s: "\\u00e9\\n" })'),
                             {'argv': ['a', 'é'], 'n': 42, 's': 'é\n'})
            self.assertIsNone(rt.eval('undefined'))
            rt.eval("Zelk.host.on('sum', (xs) => xs.reduce((a, b) => a + b, 0));"
                    "Zelk.host.on('sum', () => 'second');"
                    "Zelk.host.on('ping', (p) => Zelk.host.send('pong', p));")
            self.assertEqual(rt.request('sum', [1, 2, 3.5]), [6.5, 'second'])
            self.assertEqual(rt.request('nobody', None), [])
            rt.call(lambda err: lib.zelk_send(rt.rt, b'ping', b'{"k":[true,null]}', err))
            self.assertEqual(rt.run(), 0)
            self.assertEqual(rt.messages, [('pong', {'k': [True, None]})])
        finally:
            rt.free()

    def test_errors_carry_a_status_and_the_text(self):
        rt = Runtime()
        try:
            with self.assertRaises(ZelkError) as e:
                rt.eval("throw new RangeError('too far')")
            self.assertEqual(e.exception.status, ERROR)
            self.assertTrue(e.exception.message.startswith('RangeError: too far'), e.exception.message)
            rt.eval("Zelk.host.on('fails', () => { throw new Error('listener broke'); });")
            with self.assertRaises(ZelkError) as e:
                rt.request('fails', {})
            self.assertEqual(e.exception.status, FAILED)
            self.assertIn('listener broke', e.exception.message)
            with self.assertRaises(ZelkError) as e:
                rt.call(lambda err: lib.zelk_send(rt.rt, b'x', b'{not json', err))
            self.assertEqual(e.exception.status, INVALID_ARGUMENT)
            # Still usable after all of that.
            self.assertEqual(rt.eval('1 + 1'), 2)
            with self.assertRaises(ZelkError) as e:
                rt.eval('process.exit(7)')
            self.assertEqual(e.exception.status, EXITED)
            self.assertEqual(lib.zelk_exit_code(rt.rt), 7)
            self.assertEqual(rt.run(), 7)
        finally:
            rt.free()

    def test_a_runaway_script_is_ended_by_the_time_out(self):
        rt = Runtime(timeout_ms=200)
        try:
            with self.assertRaises(ZelkError) as e:
                rt.eval('for (;;) {}')
            self.assertEqual(e.exception.status, ERROR)
            self.assertIn('timed out', e.exception.message)
            self.assertEqual(rt.eval('"still here"'), 'still here')
        finally:
            rt.free()

    def test_a_handle_from_another_thread_and_after_the_runtime(self):
        rt = Runtime()
        handle = lib.zelk_runtime_handle(rt.rt)
        try:
            rt.eval("let n = 0; Zelk.host.on('add', (k) => { n += k; if (n === 4950) Zelk.host.send('total', n); });")
            lib.zelk_handle_add_keep_alive(handle)

            def feed():
                for k in range(100):
                    lib.zelk_handle_send(handle, b'add', str(k).encode(), None)
                lib.zelk_handle_release_keep_alive(handle)

            t = threading.Thread(target=feed)
            t.start()
            self.assertEqual(rt.run(), 0)
            t.join()
            self.assertEqual(rt.messages, [('total', 4950)])
        finally:
            rt.free()
        self.assertEqual(lib.zelk_handle_send(handle, b'add', b'1', None), CLOSED)
        lib.zelk_handle_terminate(handle)
        lib.zelk_handle_free(handle)


if __name__ == '__main__':
    unittest.main(verbosity=1)
