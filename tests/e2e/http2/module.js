// The module loads with its constants and settings helpers, as packages read them at load time.
const http2 = require('http2');
const { constants } = http2;
console.log(constants.HTTP2_HEADER_STATUS, constants.HTTP2_HEADER_CONTENT_TYPE, constants.HTTP2_METHOD_GET,
            constants.HTTP_STATUS_OK, constants.NGHTTP2_CANCEL, Object.keys(constants).length);
console.log(http2.getPackedSettings({ maxFrameSize: 20000, enablePush: false }));
console.log(http2.getUnpackedSettings(http2.getPackedSettings({ initialWindowSize: 100, enablePush: true })));
console.log(typeof http2.connect, typeof http2.createServer, typeof http2.sensitiveHeaders);
