// --eval as the last argument names itself as written.
