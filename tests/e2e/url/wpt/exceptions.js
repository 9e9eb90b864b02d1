'use strict';
// WPT cases where the URL parser gives a different result from the one this copy of the data expects. Each
// group names the difference; the walk in main.js prints any listed case that starts to pass, so the list
// stays exact. url: [input, base]; setters: [attribute, href, new value]; hosts: [file, input].

// This copy of the data still expects the spaces at the end of an opaque path to be stripped when the
// query or fragment after them goes; the standard now keeps them and encodes the last one as %20, which is
// what the parser does (node 20 keeps all of them as they are, so it fails these cases too).
const kOpaqueSpaces = 'an opaque path ending in spaces keeps them, the last as %20 (the newer rule)';

const url = [
  {
    reason: kOpaqueSpaces,
    cases: [
      ["non-special:opaque  ?hi", null],
      ["non-special:opaque  #hi", null],
    ],
  },
];

const setters = [
  {
    reason: kOpaqueSpaces,
    cases: [
      ["hash", "data:space                                                                                                                                  #fragment", ""],
      ["hash", "sc:space    #fragment", ""],
      ["hash", "data:space  ?query#fragment", ""],
      ["hash", "sc:space  ?query#fragment", ""],
    ],
  },
];

const hosts = [
  {
    reason: 'the parser\'s IDNA tables accept code points that this data\'s newer UTS #46 tables disallow (V7)',
    cases: [
      ["IdnaTestV2.json", "\ud88a\udd3120.\u97f3.\ua8661."],
      ["IdnaTestV2.json", "xn--20-9802c.xn--0w5a.xn--1-eg4e."],
      ["IdnaTestV2.json", "xn--9-i0j5967eg3qz.ss"],
    ],
  },
];

module.exports = { url, setters, hosts };
