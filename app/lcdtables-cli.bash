# Bash completion of lcdtables-cli: commands, options, format names, files.
_lcdtables_cli() {
  local cur prev words cword
  _init_completion || return
  local commands="two-line running-line array glyph decode cgram import preview build rom-test screens bigfont bar emulate"
  local command="" word
  for word in "${words[@]:1:cword-1}"; do
    case " $commands " in *" $word "*) command=$word; break ;; esac
  done
  case $prev in
    --format)
      COMPREPLY=($(compgen -W "$(lcdtables-cli --formats 2>/dev/null)" -- "$cur"))
      return ;;
    --encoding)
      COMPREPLY=($(compgen -W "utf-8 windows-1251" -- "$cur"))
      return ;;
    --rom)
      COMPREPLY=($(compgen -W "cyrillic european-a02 japanese-a00" -- "$cur"))
      return ;;
    --scheme)
      COMPREPLY=($(compgen -W "green blue" -- "$cur"))
      return ;;
    --size)
      COMPREPLY=($(compgen -W "8x1 8x2 16x1 16x2 16x4 20x2 20x4 24x2 40x2 40x4" -- "$cur"))
      return ;;
    --kind)
      COMPREPLY=($(compgen -W "horizontal vertical" -- "$cur"))
      return ;;
    --big)
      COMPREPLY=($(compgen -W "2x2 3x2 2x4" -- "$cur"))
      _filedir
      COMPREPLY=($(compgen -W "2x2 3x2 2x4" -- "$cur") "${COMPREPLY[@]}")
      return ;;
    -o | --depfile | --bank | --font)
      _filedir
      return ;;
    --frames)
      _filedir -d
      return ;;
    --label | --builtin | --page | --screen | --slots | --width | --height | --bar | --level | --char \
      | --line-addresses | --fosc | --pins | --i2c | --i2c-address | --pcf-map | --at | --max-frames)
      return ;;
  esac
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--encoding --user-characters --rom --fold-case --plan --rom-symbols --font --help --version --formats" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi
  local table="--format --label --progmem"
  local options
  case $command in
    two-line | running-line | array) options="$table --" ;;
    glyph) options="$table --builtin --char --font --art" ;;
    import) options="-o --label --art" ;;
    cgram) options="$table" ;;
    decode) options="--bank --" ;;
    preview)
      options="--size --scheme --bank -o --text --page --screen --big --bar --level --kind --height --" ;;
    rom-test) options="--format --label" ;;
    build) options="-o --check --depfile --routines" ;;
    screens) options="" ;;
    bigfont) options="$table --slots --builtin" ;;
    bar) options="$table --width --kind --height" ;;
    emulate)
      options="--size --line-addresses --fosc --pins --i2c --i2c-address --pcf-map --at --frames
        --max-frames --scheme -o --text" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif [[ $command == build || $command == screens || $command == preview ]]; then
    _filedir toml
  elif [[ $command == glyph || $command == cgram || $command == bigfont || $command == import ||
    $command == emulate ]]; then
    _filedir
  fi
}
complete -F _lcdtables_cli lcdtables-cli
