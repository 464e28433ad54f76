-- What one of our plug-ins itself holds, read from the state Ardour has it save into a session.
-- Ardour's controls are its own copy; this is the plug-in's word. Plain Lua on the saved files:
--   VST3: the session file's <Processor type="vst3"> keeps a <chunk>, base64 of a preset
--         container whose "Comp" entry is the processor's state block;
--   LV2:  its <lv2 state-dir="stateN"> names the state Ardour had the plug-in write, in
--         plugins/<processor id>/stateN/state.ttl, the block under "<plug-in URI>:StateString" in
--         the framework's base64.
local block = require ("state-block")

local saved = {}

local function read_file (path)
	local file = io.open (path, "rb")
	if not file then
		return nil
	end
	local text = file:read ("a")
	file:close ()
	return text
end


-- The session holds one plug-in of ours: the first processor of the format. (Other processors'
-- elements may close themselves, so the element is taken from its own start tag on.)
local function processor_element (session_xml, format)
	local start = session_xml:find ('<Processor [^>]-type="' .. format .. '"')
	if not start then
		return nil
	end
	local _, finish = session_xml:find ("</Processor>", start, true)
	return finish and session_xml:sub (start, finish) or nil
end

local function vst3_state_block (element)
	local chunk = element:match ("<chunk>%s*([^<]-)%s*</chunk>")
	if not chunk then
		return nil, "the session keeps no chunk for the plug-in"
	end
	local state = block.vst3_component_state (block.decode_base64 (chunk))
	if not state then
		return nil, "the session's chunk holds no component state"
	end
	return state
end

local function lv2_state_block (element, session_dir)
	local id = element:match ('^<Processor [^>]-id="(%d+)"')
	local state_dir = element:match ('<lv2 [^>]-state%-dir="([^"]+)"')
	if not id or not state_dir then
		return nil, "the session names no LV2 state for the plug-in"
	end
	local path = string.format ("%s/plugins/%s/%s/state.ttl", session_dir, id, state_dir)
	local ttl = read_file (path)
	if not ttl then
		return nil, "no " .. path
	end
	local text = ttl:match (':StateString>%s+"([^"]*)"')
	if not text then
		return nil, "the plug-in's saved state has no StateString"
	end
	return block.decode_framework_base64 (text)
end

-- The parameter values the plug-in held when the snapshot was last saved, or nil and why not.
function saved.plugin_values (session_dir, snapshot, format)
	local session_xml = read_file (session_dir .. "/" .. snapshot .. ".ardour")
	if not session_xml then
		return nil, "the session was not saved"
	end
	local element = processor_element (session_xml, format)
	if not element then
		return nil, "the saved session has no " .. format .. " processor"
	end
	local state, why
	if format == "vst3" then
		state, why = vst3_state_block (element)
	else
		state, why = lv2_state_block (element, session_dir)
	end
	if not state then
		return nil, why
	end
	return block.values (state)
end

return saved
