// -e as the last argument names itself in the message.
