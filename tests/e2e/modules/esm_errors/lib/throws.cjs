throw new RangeError('thrown by a CommonJS module');
