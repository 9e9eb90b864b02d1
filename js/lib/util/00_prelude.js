'use strict';
// The "util" module is one source made of the numbered files in this folder, concatenated in name order
// into a single function scope: this prelude, inspect and format (10_inspect.js), the other utilities
// (20_util.js) and the one `module.exports` (90_exports.js). Names declared at the top level of any part
// are visible to all of them.
//
// Nothing is required eagerly here: "util" is loaded while errors are reported, and by modules that the
// bootstrap loads early, so its own dependencies stay lazy.
