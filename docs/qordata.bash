# Bash completion of qordata: its commands, each command's options and the
# values they take; file names everywhere else.

_qordata() {
  local cur prev
  local kinds="cap jax elf trf err opl pil capacitors devices efficiency cores messages limits intervals"
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}

  # The command words typed so far, options left out.
  local words=() i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -* ]] || words+=("${COMP_WORDS[i]}")
  done

  case $prev in
    --format)
      local formats="table csv json"
      case "${words[0]} ${words[1]}" in
        "db check" | "db diff" | "design diff") formats="table json" ;;
      esac
      COMPREPLY=($(compgen -W "$formats" -- "$cur"))
      return
      ;;
    --kind)
      COMPREPLY=($(compgen -W "$kinds" -- "$cur"))
      return
      ;;
    --folder)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --to)
      COMPREPLY=($(compgen -W "udf udx qdb" -- "$cur"))
      return
      ;;
  esac

  local commands options=""
  case "${words[0]}" in
    "") commands="db design header info pictures help" ;;
    db) commands="info dump pack unpack check compare diff report schema" ;;
    design) commands="show convert diff summary limits select pictures report" ;;
    header) commands="vars limits" ;;
    pictures) commands="export" ;;
    help) commands="db design header info pictures" ;;
  esac
  case "${words[0]} ${words[1]}" in
    "db info" | "db dump") options="--kind --format" ;;
    "db check") options="--kind --format --allow --rules" ;;
    "db diff") options="--kind --format --report" ;;
    "db pack") options="--kind --force --plain" ;;
    "db unpack") options="--kind --force --scrambled --plain" ;;
    "db compare") options="--kind --deciphered" ;;
    "design show") options="--template --si --format" ;;
    "design convert") options="--to" ;;
    "design diff" | "design summary") options="--format" ;;
    "design limits") options="--folder --format" ;;
    "design select") options="--device --core --folder" ;;
    "design report") options="--folder" ;;
    "db report") options="--kind" ;;
    "info "*) options="--format" ;;
  esac
  if [[ ${#words[@]} -ge 2 || ${words[0]} == info ]]; then commands=""; fi
  # db schema takes a kind before its file.
  if [[ "${words[0]} ${words[1]}" == "db schema" && ${#words[@]} -eq 2 ]]; then commands=$kinds; fi
  if [[ ${words[0]} == help && ${#words[@]} -eq 2 ]]; then
    case "${words[1]}" in
      db) commands="info dump pack unpack check compare diff report schema" ;;
      design) commands="show convert diff summary limits select pictures report" ;;
      header) commands="vars limits" ;;
      pictures) commands="export" ;;
    esac
  fi

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options --quiet --verbose --help --version" -- "$cur"))
  elif [[ -n $commands ]]; then
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

complete -o filenames -F _qordata qordata
