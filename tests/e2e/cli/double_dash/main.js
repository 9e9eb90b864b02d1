// '--' ends the options: the file named -v beside this one runs as the script.
