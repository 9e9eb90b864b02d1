'use strict';
// util/types: the type predicates of util.types.
module.exports = require('util').types;
